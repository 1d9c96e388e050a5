/*
 * Drives the colour well and the font picker much as a user would, by clicks, steps and typed
 * text, and checks both the stored value and the signals sent. A chooser callback stands in for
 * the colour dialog: it receives the current colour and returns a pick or nothing. The size field
 * is compared with the output of NumberText, whose own formatting and parsing rules are tested
 * last.
 */
#include "Views/Editor/ColorPickerWell.h"
#include "Views/Editor/FontPickerView.h"
#include "Views/Editor/NumberText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

TEST(ColorPickerWell, StoresThePickedColourWithItsAlpha) {
    ColorPickerWell well(CodableColor{1, 0, 0, 1}, QStringLiteral("Stroke"));
    QColor offered;
    // The callback notes the colour it is offered, so the test can check what the dialog would
    // start from.
    well.setChooser([&](const QColor& initial, QWidget*) -> std::optional<QColor> {
        offered = initial;
        return QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f);
    });
    QSignalSpy changed(&well, &ColorPickerWell::colorChanged);
    QTest::mouseClick(well.findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_EQ(offered, QColor::fromRgbF(1, 0, 0, 1));
    ASSERT_EQ(changed.count(), 1);
    const CodableColor picked = well.color();
    // QColor keeps each channel in 16 bits, so values come back in steps of about 0.000015 and
    // exact equality would fail.
    EXPECT_NEAR(picked.alpha, 0.5, 1e-4);
    EXPECT_NEAR(picked.red, 0.2, 1e-4);
    EXPECT_NEAR(picked.green, 0.4, 1e-4);
    EXPECT_NEAR(picked.blue, 0.6, 1e-4);
    EXPECT_EQ(changed.at(0).at(0).value<CodableColor>(), picked);
}

TEST(ColorPickerWell, CancelledOrUnconvertiblePicksChangeNothing) {
    struct Case {
        const char* name;
        std::optional<QColor> answer;
    };
    // Two different failures: nullopt means no answer was given, while QColor() is an answer that
    // has no usable colour.
    for (const Case& c : {Case{"cancelled", std::nullopt}, Case{"invalid colour", QColor()}}) {
        SCOPED_TRACE(c.name);
        const CodableColor start{0.1, 0.2, 0.3, 0.4};
        ColorPickerWell well(start, QStringLiteral("Fill"));
        well.setChooser([&](const QColor&, QWidget*) { return c.answer; });
        QSignalSpy changed(&well, &ColorPickerWell::colorChanged);
        well.choose();
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(well.color(), start);
    }
    // Other colour models come back as RGB.
    const std::optional<CodableColor> fromHsv =
        ColorPickerWell::fromPicked(QColor::fromHsvF(0, 1, 1, 0.25f));
    // ASSERT is needed here, as the lines below dereference the optional.
    ASSERT_TRUE(fromHsv);
    EXPECT_NEAR(fromHsv->red, 1, 1e-4);
    EXPECT_NEAR(fromHsv->green, 0, 1e-4);
    EXPECT_NEAR(fromHsv->alpha, 0.25, 1e-4);
}

TEST(FontPickerView, ListsTheTenFamiliesAndSelectsOnlyAListedName) {
    FontPickerView picker;
    QComboBox* menu = picker.fontMenu();
    ASSERT_EQ(menu->count(), 10);
    EXPECT_EQ(menu->itemText(0), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(menu->itemText(9), QStringLiteral("Gill Sans"));
    picker.setFontName(QStringLiteral("Georgia"));
    EXPECT_EQ(menu->currentText(), QStringLiteral("Georgia"));
    // A name outside the list is still kept as the font name; only the menu shows no selection, at
    // index -1.
    picker.setFontName(QStringLiteral("Comic Sans"));
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_EQ(picker.fontName(), QStringLiteral("Comic Sans"));

    QSignalSpy named(&picker, &FontPickerView::fontNameChanged);
    // Emits the signal that a user's choice would send. Qt does not send activated when code
    // changes the index.
    menu->activated(3);
    EXPECT_EQ(picker.fontName(), QStringLiteral("Menlo"));
    ASSERT_EQ(named.count(), 1);
}

TEST(FontPickerView, StepperKeepsToItsRangeAndTheFieldTakesAnyFiniteNumber) {
    struct Step {
        double from;
        bool up;
        double to;
    };
    // Steps stay between 8 and 144 and land on whole numbers: 12.5 goes up to 13, not 13.5. A size
    // already outside the range is brought to the nearest limit, so 300 stepped up becomes 144.
    for (const Step& c :
         {Step{16, true, 17}, Step{16, false, 15}, Step{144, true, 144}, Step{8, false, 8},
          Step{300, true, 144}, Step{2, false, 8}, Step{12.5, true, 13}, Step{12.5, false, 12}}) {
        FontPickerView picker;
        picker.setFontSize(c.from);
        c.up ? picker.stepUp() : picker.stepDown();
        EXPECT_EQ(picker.fontSize(), c.to) << c.from << (c.up ? " up" : " down");
    }

    struct Typed {
        const char* text;
        double size;
        bool announced;
    };
    // Typed sizes may leave the stepper's range, as 200 and 3.5 do. 1e999 overflows a double and
    // is refused, and retyping 16 sends no signal because nothing changes.
    for (const Typed& c :
         {Typed{"200", 200, true}, Typed{"3.5", 3.5, true}, Typed{"nan", 16, false},
          Typed{"inf", 16, false}, Typed{"1e999", 16, false}, Typed{"abc", 16, false},
          Typed{"16", 16, false}}) {
        SCOPED_TRACE(c.text);
        FontPickerView picker;
        picker.setFontSize(16);
        QSignalSpy sized(&picker, &FontPickerView::fontSizeChanged);
        QLineEdit* field = picker.sizeField();
        // Selecting the old text makes the keystrokes replace it; Return then commits the entry.
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.text));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(picker.fontSize(), c.size);
        EXPECT_EQ(sized.count(), c.announced ? 1 : 0);
        // After a refused entry the field goes back to showing the size still in force.
        EXPECT_EQ(field->text(), NumberText::format(c.size));
    }
}

TEST(NumberText, FormatsWithoutLocaleAndRefusesNonFiniteText) {
    struct Shown {
        double value;
        const char* text;
    };
    // Large values get neither grouping nor an exponent, and -0.001 rounds to 0 without keeping
    // its minus sign.
    for (const Shown& c : {Shown{12, "12"}, Shown{2.5, "2.5"}, Shown{-0.25, "-0.25"},
                           Shown{1234567, "1234567"}, Shown{0.004, "0"}, Shown{-0.001, "0"}}) {
        EXPECT_EQ(NumberText::format(c.value), QString::fromUtf8(c.text)) << c.value;
    }
    // A decimal comma is refused, and 1e400 is refused because it overflows to infinity.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "1e400", "", "1,5", "x1"})
        EXPECT_FALSE(NumberText::parse(QString::fromUtf8(text))) << text;
    EXPECT_EQ(NumberText::parse(QStringLiteral(" 42.5 ")), 42.5);
    EXPECT_EQ(NumberText::parse(QStringLiteral("-3")), -3);
}
