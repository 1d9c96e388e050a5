/*
 * Checks that the tool palette mirrors the editor's state and acts on it when clicked. Clicks on
 * the buttons and simulated mouse drags change the view model and document, and the tests then
 * read the buttons' selected and enabled states, with no refresh call in between.
 */
#include "Views/Editor/ToolPalette.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Editor/ToolButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared and destroyed in reverse. Each one takes a
// pointer to the one before it, so changing the order would hand out pointers to objects not yet
// built.
struct Editor {
    AnnotationDocument document;
    EditorViewModel viewModel{&document};
    ToolPalette palette{&viewModel};
};

// The tool is chosen first, as it decides what the drag creates. The new rectangle is left
// selected, which the delete button's state depends on.
void drawRectangle(EditorViewModel& viewModel, QPointF from, QPointF to) {
    viewModel.setSelectedTool(AnnotationTool::rectangle);
    viewModel.handleMouseDown(from);
    viewModel.handleMouseDragged(to);
    viewModel.handleMouseUp(to);
}

} // namespace

TEST(ToolPalette, ShowsThirteenToolsInOrderWithTheirTooltips) {
    Editor editor;
    const QList<ToolButton*> buttons = editor.palette.toolButtons();
    const std::pair<AnnotationTool, const char*> expected[] = {
        {AnnotationTool::select, "Select"},
        {AnnotationTool::arrow, "Arrow"},
        {AnnotationTool::rectangle, "Rectangle"},
        {AnnotationTool::ellipse, "Ellipse"},
        {AnnotationTool::line, "Line"},
        {AnnotationTool::freehand, "Freehand"},
        {AnnotationTool::text, "Text"},
        {AnnotationTool::callout, "Callout"},
        {AnnotationTool::highlight, "Highlight"},
        {AnnotationTool::blur, "Blur"},
        {AnnotationTool::stamp, "Stamp"},
        {AnnotationTool::magnify, "Magnify"},
        {AnnotationTool::crop, "Crop"}};
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(buttons[i]->tool(), expected[i].first);
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(expected[i].second));
    }
    EXPECT_TRUE(editor.palette.undoButton()->toolTip().isEmpty());
    // The undo button and its neighbours must not be of type ToolButton, or this search through
    // all children would find more than the thirteen.
    EXPECT_TRUE(editor.palette.findChildren<ToolButton*>().size() == buttons.size());
}

TEST(ToolPalette, ClickingAToolSelectsItAndTheSelectedOneChangesNothing) {
    Editor editor;
    QSignalSpy toolChanged(&editor.viewModel, &EditorViewModel::selectedToolChanged);
    // Positions 0 and 3 follow the order fixed by the test above.
    ToolButton* select = editor.palette.toolButtons().at(0);
    ToolButton* ellipse = editor.palette.toolButtons().at(3);
    EXPECT_TRUE(select->isSelected());
    QTest::mouseClick(select, Qt::LeftButton);
    // Clicking the tool that is already selected must not send the change signal.
    EXPECT_EQ(toolChanged.count(), 0);
    QTest::mouseClick(ellipse, Qt::LeftButton);
    EXPECT_EQ(editor.viewModel.selectedTool(), AnnotationTool::ellipse);
    EXPECT_EQ(toolChanged.count(), 1);
    EXPECT_TRUE(ellipse->isSelected());
    EXPECT_FALSE(select->isSelected());
}

TEST(ToolPalette, UndoRedoAndTrashFollowTheEditSequence) {
    Editor editor;
    ToolPalette& palette = editor.palette;
    struct State {
        bool undo;
        bool redo;
        bool trash;
    };
    // Reads all three buttons at once and names the step in any failure message.
    const auto expect = [&](const char* step, State state) {
        SCOPED_TRACE(step);
        EXPECT_EQ(palette.undoButton()->isEnabled(), state.undo);
        EXPECT_EQ(palette.redoButton()->isEnabled(), state.redo);
        EXPECT_EQ(palette.deleteButton()->isEnabled(), state.trash);
    };
    expect("fresh", {false, false, false});
    drawRectangle(editor.viewModel, QPointF(10, 10), QPointF(60, 60));
    expect("drawn and selected", {true, false, true});
    QTest::mouseClick(palette.undoButton(), Qt::LeftButton);
    EXPECT_TRUE(editor.document.annotations().isEmpty());
    // Undo removes the rectangle but does not touch the selection, so delete stays enabled with
    // nothing to remove.
    expect("undone: the selection's id stays, its annotation is gone", {false, true, true});
    QTest::mouseClick(palette.redoButton(), Qt::LeftButton);
    EXPECT_EQ(editor.document.annotations().size(), 1);
    expect("redone", {true, false, true});
    QTest::mouseClick(palette.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(editor.document.annotations().isEmpty());
    // Deleting clears the selection, which turns the delete button off, while undo remains
    // available.
    expect("deleted", {true, false, false});
    // A disabled button runs nothing.
    QTest::mouseClick(palette.redoButton(), Qt::LeftButton);
    EXPECT_TRUE(editor.document.annotations().isEmpty());
}
