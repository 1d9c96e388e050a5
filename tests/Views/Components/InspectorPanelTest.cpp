/*
 * Drives the inspector panel through a real document and view model and checks both directions of
 * the binding. Selecting an annotation swaps the library details for the annotation inspector and
 * loads its values into the fields, which must not record an undo step. Editing a field commits to
 * the document, and the tests read the result back through the view model. Widgets are looked up
 * by object name, so those names are part of what the tests rely on. Most tests need a selection
 * before they touch a field, because the annotation inspector exists only while something is
 * selected.
 */
#include "Views/Components/InspectorPanel.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Components/AnnotationInspectorContent.h"
#include "Views/Components/CollapsibleGroup.h"
#include "Views/Components/LibraryDetailsPanel.h"
#include "Views/Editor/ColorPickerWell.h"
#include "Views/Editor/FontPickerView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

using K = AnnotationKind;

// Each call takes a fresh UUID, so two annotations with the same kind and bounds can still be
// selected apart.
Annotation make(AnnotationKind kind, QRectF bounds, AnnotationStyle style = {}) {
    return Annotation(QUuid::createUuid(), std::move(kind), bounds.topLeft(), bounds.size(), 0, 0,
                      style);
}

// Member order matters: the view model takes the document's address and the panel takes the view
// model's, so they must be built in this order and are destroyed in reverse. The panel is sized
// but not shown, which is why the tests ask isVisibleTo() and not isVisible().
struct Editor {
    Editor() { panel.resize(300, 900); }
    AnnotationDocument document;
    EditorViewModel viewModel{&document};
    InspectorPanel panel{&viewModel};

    // Adds before selecting, so the id already belongs to an annotation in the document when the
    // panel reacts.
    Annotation addAndSelect(const Annotation& annotation) {
        document.add(annotation);
        viewModel.setSelectedAnnotationID(annotation.id);
        return annotation;
    }
    // Null while nothing is selected; expandAll() and field() go through this pointer and so need
    // a selection first.
    AnnotationInspectorContent* content() const { return panel.annotationInspector(); }
    void expandAll() const {
        for (CollapsibleGroup* group : content()->findChildren<CollapsibleGroup*>())
            group->setExpanded(true);
    }
    // Both the type and the object name must match, otherwise the result is null.
    template <typename T>
    T* field(const QString& name) const {
        return content()->findChild<T*>(name);
    }
    // Returns a copy, so call it again after an edit to see the new values. Something must be
    // selected, as the result is dereferenced unchecked.
    Annotation selected() const { return *viewModel.selectedAnnotation(); }
};

// Selecting everything first makes the typed keys replace the old text, and Return then finishes
// the edit as a user would.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The fallback text turns a label that cannot be found into a readable comparison failure instead
// of a null dereference.
QString labelText(const QWidget* root, const QString& name) {
    const QLabel* label = root->findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

} // namespace

TEST(InspectorPanel, ShowsTheFixedLibraryDetailsWithoutASelection) {
    AnnotationDocument document;
    EditorViewModel viewModel(&document);
    // A panel without a view model and one whose view model has no selection must look the same.
    for (InspectorPanel* panel : {new InspectorPanel(nullptr), new InspectorPanel(&viewModel)}) {
        ASSERT_NE(panel->libraryDetails(), nullptr);
        EXPECT_EQ(panel->annotationInspector(), nullptr);
        // Each pair is the object name of a value label and the text it should show.
        const std::pair<const char*, const char*> rows[] = {{"Filename", "capture_001.png"},
                                                            {"Date", "Mar 5, 2026"},
                                                            {"Dimensions", "1920 x 1080"},
                                                            {"Size", "2.4 MB"},
                                                            {"Format", "PNG"},
                                                            {"Color Space", "sRGB"},
                                                            {"DPI", "144"}};
        for (const auto& [label, value] : rows)
            EXPECT_EQ(labelText(panel->libraryDetails(), QString::fromUtf8(label)),
                      QString::fromUtf8(value));
        // The groups in the library details start out collapsed.
        for (CollapsibleGroup* group : panel->libraryDetails()->findChildren<CollapsibleGroup*>())
            EXPECT_FALSE(group->isExpanded()) << group->title().toStdString();
        delete panel;
    }
}

TEST(InspectorPanel, SwitchesToTheAnnotationInspectorWhileSomethingIsSelected) {
    Editor editor;
    const Annotation a = editor.addAndSelect(make(K::Ellipse{}, QRectF(0, 0, 50, 50)));
    ASSERT_NE(editor.content(), nullptr);
    // The two contents exclude each other: whichever is not in use is null, not merely hidden.
    EXPECT_EQ(editor.panel.libraryDetails(), nullptr);
    editor.viewModel.setSelectedAnnotationID(std::nullopt);
    EXPECT_EQ(editor.content(), nullptr);
    ASSERT_NE(editor.panel.libraryDetails(), nullptr);
    // Undoing the annotation away also leaves nothing to inspect.
    editor.viewModel.setSelectedAnnotationID(a.id);
    // Adding is the one step on the undo stack, as selecting records none, so a single undo
    // removes the annotation.
    editor.document.undo();
    EXPECT_EQ(editor.content(), nullptr);
}

TEST(InspectorPanel, ShowsTheGroupsOfEachKind) {
    struct Case {
        AnnotationKind kind;
        bool text;
        bool shape;
    };
    // The flags say whether the Text and the Shape group should show. Text and callouts get the
    // first, rectangles the second, and the other kinds neither.
    const Case cases[] = {{K::Text{QStringLiteral("t")}, true, false},
                          {K::Callout{QStringLiteral("c"), 1}, true, false},
                          {K::Rectangle{}, false, true},
                          {K::Ellipse{}, false, false},
                          {K::Arrow{}, false, false},
                          {K::Line{}, false, false}};
    // One editor serves all the cases, so the selection goes straight from kind to kind. After the
    // callout, for example, the rectangle must hide Text again as well as show Shape.
    Editor editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(AnnotationKind::caseName(c.kind.kindCase()).toStdString());
        editor.addAndSelect(make(c.kind, QRectF(0, 0, 10, 10)));
        AnnotationInspectorContent* content = editor.content();
        EXPECT_EQ(content->group(QStringLiteral("Text"))->isVisibleTo(content), c.text);
        EXPECT_EQ(content->group(QStringLiteral("Shape"))->isVisibleTo(content), c.shape);
        for (const char* always : {"Style", "Shadow", "Annotation Info"})
            EXPECT_TRUE(content->group(QString::fromUtf8(always))->isVisibleTo(content));
    }
}

TEST(InspectorPanel, FormatsItsValues) {
    struct Case {
        double strokeWidth;
        double opacity;
        double cornerRadius;
        const char* width;
        const char* shownOpacity;
        const char* radius;
    };
    // Stroke width keeps one decimal, so 3 shows as 3.0. Opacity is a whole percentage, so 0.35
    // shows as 35%. The corner radius is rounded to a whole number, so 49.6 shows as 50.
    for (const Case& c :
         {Case{2.5, 0.35, 12, "2.5", "35%", "12"}, Case{3, 1, 0, "3.0", "100%", "0"},
          Case{0, 0.05, 49.6, "0.0", "5%", "50"}}) {
        Editor editor;
        AnnotationStyle style;
        style.strokeWidth = c.strokeWidth;
        style.opacity = c.opacity;
        style.cornerRadius = c.cornerRadius;
        editor.addAndSelect(make(K::Rectangle{}, QRectF(0, 0, 10, 10), style));
        EXPECT_EQ(labelText(editor.content(), QStringLiteral("Stroke Width")), c.width);
        EXPECT_EQ(labelText(editor.content(), QStringLiteral("Opacity")), c.shownOpacity);
        EXPECT_EQ(labelText(editor.content(), QStringLiteral("Corner Radius")), c.radius);
    }
}

// Setting a checkbox or slider from code emits the same change signals as a user's edit, so
// loading has to be kept apart from committing. Otherwise merely selecting an annotation would
// fill the undo stack.
TEST(InspectorPanel, LoadingASelectionCommitsNothing) {
    Editor editor;
    const Annotation first = editor.addAndSelect(make(K::Rectangle{}, QRectF(10, 20, 100, 50)));
    editor.expandAll();
    // These values differ from those of the first annotation, so a write-back to the wrong
    // annotation would show. A width of 7.3 also falls between slider steps and would change if it
    // were read back from the slider.
    AnnotationStyle other;
    other.strokeWidth = 7.3;
    other.fillColor = CodableColor{0, 1, 0, 0.5};
    other.hasShadow = true;
    const Annotation second = make(K::Rectangle{}, QRectF(30, 40, 100, 60), other);
    editor.document.add(second);
    // Takes the second add back and restores it while the first annotation stays selected, so the
    // spies below start after an undo and a redo have already run.
    editor.document.undo();
    editor.document.redo();
    ASSERT_TRUE(editor.document.canUndo());
    const QList<Annotation> before = editor.document.annotations();
    // The spies are created after the set-up, so they count only what the selection changes cause.
    QSignalSpy undoChanges(&editor.document, &AnnotationDocument::undoStackChanged);
    QSignalSpy redoChanges(&editor.document, &AnnotationDocument::redoStackChanged);

    // Goes back and forth so that each annotation is loaded over the other's values.
    editor.viewModel.setSelectedAnnotationID(second.id);
    editor.viewModel.setSelectedAnnotationID(first.id);
    editor.viewModel.setSelectedAnnotationID(second.id);
    EXPECT_EQ(undoChanges.count(), 0);
    EXPECT_EQ(redoChanges.count(), 0);
    EXPECT_EQ(editor.document.annotations(), before);

    // An undo with a redo step waiting: loading what the undo restored keeps the redo step.
    editor.document.undo();
    // A commit made while loading would be a new edit and would throw the waiting redo step away.
    editor.viewModel.setSelectedAnnotationID(first.id);
    EXPECT_TRUE(editor.document.canRedo());
    // The fields show the second annotation's values once selected again after redo.
    editor.document.redo();
    editor.viewModel.setSelectedAnnotationID(second.id);
    // The heights are 50 and 60, so this text proves that the second annotation is the one loaded.
    EXPECT_EQ(editor.field<QLineEdit>(QStringLiteral("H"))->text(), QStringLiteral("60"));
    EXPECT_EQ(labelText(editor.content(), QStringLiteral("Stroke Width")), QStringLiteral("7.3"));
    EXPECT_TRUE(editor.field<QCheckBox>(QStringLiteral("Has Fill"))->isChecked());
    EXPECT_EQ(editor.content()->findChild<ColorPickerWell*>(QStringLiteral("Fill"))->color(),
              (CodableColor{0, 1, 0, 0.5}));
}

TEST(InspectorPanel, FieldsFollowTheAnnotationAndAWidthEditKeepsACanvasMove) {
    Editor editor;
    const Annotation a = editor.addAndSelect(make(K::Rectangle{}, QRectF(200, 200, 100, 50)));
    editor.expandAll();
    // With the select tool a drag that starts inside the rectangle moves it; (210, 210) is ten
    // units in from its corner.
    editor.viewModel.setSelectedTool(AnnotationTool::select);
    editor.viewModel.handleMouseDown(QPointF(210, 210));
    editor.viewModel.handleMouseDragged(QPointF(400, 400));
    editor.viewModel.handleMouseUp(QPointF(400, 400));
    // Reads where the drag ended instead of computing it, so the test only needs the position to
    // have changed.
    const QPointF moved = editor.selected().position;
    ASSERT_NE(moved, QPointF(200, 200));
    EXPECT_EQ(editor.field<QLineEdit>(QStringLiteral("X"))->text(), QString::number(moved.x()));

    // A commit built from the geometry loaded at selection time would send the rectangle back to
    // (200, 200). The edit must change the width alone, on top of the current position.
    typeInto(editor.field<QLineEdit>(QStringLiteral("W")), QStringLiteral("120"));
    EXPECT_EQ(editor.selected().position, moved);
    EXPECT_EQ(editor.selected().size, QSizeF(120, 50));

    // Undo puts the width back, and the field shows it.
    editor.document.undo();
    // One undo covers just the typed width, from 120 back to 100, and the field has to follow the
    // document without a new selection.
    EXPECT_EQ(editor.field<QLineEdit>(QStringLiteral("W"))->text(), QStringLiteral("100"));
    EXPECT_EQ(editor.selected().id, a.id);
}

TEST(InspectorPanel, CommitsKeepTheExactValuesOfUntouchedFields) {
    Editor editor;
    // The controls cannot represent these numbers exactly. With width steps of 0.5, for instance,
    // 2.3 lies between 2.0 and 2.5, so a commit that collected every control's value would round
    // it.
    AnnotationStyle style;
    style.strokeWidth = 2.3;  // between slider steps
    style.opacity = 0.333;    // between slider steps
    style.cornerRadius = 4.7; // between slider steps
    style.fontSize = 13.5;
    editor.addAndSelect(make(K::Rectangle{}, QRectF(10.25, 20.125, 100.5, 50), style));
    editor.expandAll();

    // The annotation has no fill yet, so ticking the box supplies white. The other style values
    // must come from the annotation and not from the widgets.
    editor.field<QCheckBox>(QStringLiteral("Has Fill"))->setChecked(true);
    AnnotationStyle committed = editor.selected().style;
    EXPECT_EQ(committed.fillColor, CodableColor::white());
    EXPECT_EQ(committed.strokeWidth, 2.3);
    EXPECT_EQ(committed.opacity, 0.333);
    EXPECT_EQ(committed.cornerRadius, 4.7);
    EXPECT_EQ(committed.fontSize, 13.5);

    // Rotation is committed through a text field, and the fractions in position and size, such as
    // 20.125, must survive it.
    typeInto(editor.field<QLineEdit>(QStringLiteral("Rotation")), QStringLiteral("45"));
    EXPECT_EQ(editor.selected().position, QPointF(10.25, 20.125));
    EXPECT_EQ(editor.selected().size, QSizeF(100.5, 50));
    EXPECT_EQ(editor.selected().rotation, 45);
}

TEST(InspectorPanel, SlidersCommitEachStepAndHasFillHandsBackTheLastFill) {
    Editor editor;
    AnnotationStyle style;
    style.strokeWidth = 3;
    style.fillColor = CodableColor{0.2, 0.4, 0.6, 0.8};
    editor.addAndSelect(make(K::Rectangle{}, QRectF(0, 0, 40, 40), style));
    editor.expandAll();
    // Created after the annotation is added, so the count below holds slider commits alone.
    QSignalSpy undoChanges(&editor.document, &AnnotationDocument::undoStackChanged);
    QSlider* width = editor.field<QSlider>(QStringLiteral("Stroke Width slider"));
    // The width starts at 3, and position 10 stands for 5.0, half a unit per step. Each of the
    // four positions is a change of its own and makes its own undo entry.
    for (int position : {7, 8, 9, 10})
        width->setValue(position);
    EXPECT_EQ(undoChanges.count(), 4);
    EXPECT_EQ(editor.selected().style.strokeWidth, 5);
    EXPECT_EQ(labelText(editor.content(), QStringLiteral("Stroke Width")), QStringLiteral("5.0"));

    QCheckBox* hasFill = editor.field<QCheckBox>(QStringLiteral("Has Fill"));
    EXPECT_TRUE(hasFill->isChecked());
    auto* fillWell = editor.content()->findChild<ColorPickerWell*>(QStringLiteral("Fill"));
    EXPECT_EQ(fillWell->color(), (CodableColor{0.2, 0.4, 0.6, 0.8}));
    // Unticking clears the fill in the document and hides the well, yet the colour is remembered.
    // Ticking again brings it back, where an annotation that never had a fill would get white.
    hasFill->setChecked(false);
    EXPECT_FALSE(editor.selected().style.fillColor);
    EXPECT_FALSE(fillWell->isVisibleTo(editor.content()));
    hasFill->setChecked(true);
    EXPECT_EQ(editor.selected().style.fillColor, (CodableColor{0.2, 0.4, 0.6, 0.8}));

    // A stroke picked in the well is committed; the well showed the loaded colour.
    auto* strokeWell = editor.content()->findChild<ColorPickerWell*>(QStringLiteral("Stroke"));
    EXPECT_EQ(strokeWell->color(), style.strokeColor);
    // The chooser answers at once with opaque blue, so choose() needs no user; the 0 to 255
    // channels arrive as 0 to 1, with alpha 1.
    strokeWell->setChooser([](const QColor&, QWidget*) { return QColor(0, 0, 255); });
    strokeWell->choose();
    EXPECT_EQ(editor.selected().style.strokeColor, (CodableColor{0, 0, 1, 1}));
}

TEST(InspectorPanel, RefusesNumbersThatAreNotFinite) {
    Editor editor;
    // A text annotation is used because the loop also edits the font size; 5 and 16 are the values
    // that must come back.
    editor.addAndSelect(make(K::Text{QStringLiteral("t")}, QRectF(5, 6, 150, 30)));
    editor.expandAll();
    QSignalSpy undoChanges(&editor.document, &AnnotationDocument::undoStackChanged);
    // Some number parsers accept nan and inf as words, and 1e999 is beyond the range of a double,
    // so a successful parse alone is not enough to let a value through.
    for (const char* text : {"nan", "inf", "-inf", "1e999", "abc", ""}) {
        SCOPED_TRACE(text);
        QLineEdit* x = editor.field<QLineEdit>(QStringLiteral("X"));
        typeInto(x, QString::fromUtf8(text));
        // The field must drop the refused text and show the annotation's value again.
        EXPECT_EQ(x->text(), QStringLiteral("5"));
        EXPECT_EQ(editor.selected().position, QPointF(5, 6));
        FontPickerView* font = editor.content()->findChild<FontPickerView*>();
        typeInto(font->sizeField(), QString::fromUtf8(text));
        EXPECT_EQ(editor.selected().style.fontSize, 16);
    }
    // Refused input must not even leave an undo step that changes nothing.
    EXPECT_EQ(undoChanges.count(), 0);
}

TEST(InspectorPanel, ShadowRadiusShowsOnlyWithTheShadowAndIsKeptWhenItIsOff) {
    Editor editor;
    AnnotationStyle style;
    // The radius is set while the shadow itself is still off, so the slider starts hidden but
    // already has a value to show.
    style.shadowRadius = 9;
    editor.addAndSelect(make(K::Ellipse{}, QRectF(0, 0, 40, 40), style));
    editor.expandAll();
    QCheckBox* shadow = editor.field<QCheckBox>(QStringLiteral("Enable Shadow"));
    QSlider* radius = editor.field<QSlider>(QStringLiteral("Shadow Radius slider"));
    EXPECT_FALSE(radius->isVisibleTo(editor.content()));
    shadow->setChecked(true);
    EXPECT_TRUE(radius->isVisibleTo(editor.content()));
    EXPECT_EQ(labelText(editor.content(), QStringLiteral("Shadow Radius")), QStringLiteral("9"));
    // Turning the shadow off clears the flag only. The radius of 9 stays in the style, ready for
    // the next time it is turned on.
    shadow->setChecked(false);
    EXPECT_FALSE(editor.selected().style.hasShadow);
    EXPECT_EQ(editor.selected().style.shadowRadius, 9);
}
