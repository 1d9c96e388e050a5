/*
 * Lets the user choose a font family and a size, and announces only real changes. The setters
 * update the widgets silently, while menu choices and size edits compare with the stored value,
 * then store and emit. Typed text and both stepper buttons meet in userSetSize, so the size has
 * one place where it is compared and announced.
 */
#include "Views/Editor/FontPickerView.h"

#include "Views/Editor/NumberText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFieldWidth = 50;
constexpr int kEntryPointSize = 12;

QToolButton* stepButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setFixedSize(18, 12);
    // A held button repeats clicked, so each repeat is a step of its own with its own signal,
    // until the limit leaves the size unchanged.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

QStringList FontPickerView::commonFonts() {
    return {QStringLiteral("Helvetica Neue"), QStringLiteral("Arial"),
            QStringLiteral("SF Pro"),         QStringLiteral("Menlo"),
            QStringLiteral("Georgia"),        QStringLiteral("Times New Roman"),
            QStringLiteral("Courier New"),    QStringLiteral("Avenir Next"),
            QStringLiteral("Futura"),         QStringLiteral("Gill Sans")};
}

FontPickerView::FontPickerView(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font"), this));
    m_menu = new QComboBox(this);
    m_menu->setAccessibleName(QStringLiteral("Font"));
    for (const QString& family : commonFonts()) {
        // The family is stored as item data as well, because both the menu handler and setFontName
        // work with the data and not with the shown text.
        m_menu->addItem(family, family);
        QFont entry(family);
        entry.setPointSize(kEntryPointSize);
        m_menu->setItemData(m_menu->count() - 1, entry, Qt::FontRole);
    }
    // A combo box selects its first entry as soon as it is filled. This undoes that, so no font
    // looks chosen while m_fontName is still empty.
    m_menu->setCurrentIndex(-1);
    fontRow->addWidget(m_menu, 1);
    column->addLayout(fontRow);

    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel(QStringLiteral("Size"), this);
    QFont caption = sizeLabel->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    sizeLabel->setFont(caption);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addStretch(1);
    m_sizeField = new QLineEdit(this);
    m_sizeField->setFixedWidth(kFieldWidth);
    m_sizeField->setAccessibleName(QStringLiteral("Size"));
    sizeRow->addWidget(m_sizeField);
    auto* stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    QToolButton* up = stepButton(Qt::UpArrow, QStringLiteral("Larger"), this);
    QToolButton* down = stepButton(Qt::DownArrow, QStringLiteral("Smaller"), this);
    stepper->addWidget(up);
    stepper->addWidget(down);
    sizeRow->addLayout(stepper);
    column->addLayout(sizeRow);

    // The activated signal comes from user choices only, but also when the current entry is chosen
    // again, hence the comparison.
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        const QString name = m_menu->itemData(index).toString();
        if (name == m_fontName)
            return;
        m_fontName = name;
        emit fontNameChanged(name);
    });
    connect(m_sizeField, &QLineEdit::editingFinished, this, &FontPickerView::takeTypedSize);
    connect(up, &QToolButton::clicked, this, &FontPickerView::stepUp);
    connect(down, &QToolButton::clicked, this, &FontPickerView::stepDown);
    setFontSize(m_fontSize);
}

void FontPickerView::setFontName(const QString& name) {
    m_fontName = name;
    // Keeps listeners attached to the menu itself from taking this for a change. findData gives -1
    // for an unlisted family, which clears the selection while m_fontName still holds the name.
    const QSignalBlocker blocker(m_menu);
    m_menu->setCurrentIndex(m_menu->findData(name));
}

void FontPickerView::setFontSize(double size) {
    m_fontSize = size;
    m_sizeField->setText(NumberText::format(size));
    // An unmodified field tells takeTypedSize that its text came from the program and not from the
    // user.
    m_sizeField->setModified(false);
}

void FontPickerView::userSetSize(double size) {
    // The field is rewritten even when the size stands, so a typed "16.00" turns back into "16"
    // without a signal.
    if (size == m_fontSize) {
        setFontSize(m_fontSize);
        return;
    }
    setFontSize(size);
    emit fontSizeChanged(size);
}

void FontPickerView::takeTypedSize() {
    // Editing also finishes when the focus just leaves the field. Reading the text back then would
    // lose precision: 12.347 is shown as "12.35" and would become the new size.
    if (!m_sizeField->isModified())
        return;
    const std::optional<double> typed = NumberText::parse(m_sizeField->text());
    if (!typed) {
        setFontSize(m_fontSize); // refused: the field shows the size that stands
        return;
    }
    userSetSize(*typed);
}

// Goes to the next whole number and then into the range: 12.5 gives 13, 3 gives 8, 200 gives 144.
// A size that is not finite counts as the minimum and gives 9.
void FontPickerView::stepUp() {
    const double base = std::isfinite(m_fontSize) ? m_fontSize : kMinimumStep;
    userSetSize(std::clamp(std::floor(base) + 1, kMinimumStep, kMaximumStep));
}

// Rounds up before subtracting, so 12.5 gives 12 and not 11. A size that is not finite counts as
// the maximum and gives 143.
void FontPickerView::stepDown() {
    const double base = std::isfinite(m_fontSize) ? m_fontSize : kMaximumStep;
    userSetSize(std::clamp(std::ceil(base) - 1, kMinimumStep, kMaximumStep));
}
