/*
 * Builds the page for annotation style and the grid. The pickers take their choices from the two
 * static lists, and the sliders map their ranges to whole steps. The grid-size row follows the
 * snap setting through a watcher of its own, beside the one that saves.
 */
#include "Views/Settings/EditorSettingsTab.h"

#include "Models/AppSettings.h"
#include "Views/Settings/PropertyWatcher.h"
#include "Views/Settings/SettingsText.h"

const QStringList EditorSettingsTab::strokeColors = {
    QStringLiteral("red"),    QStringLiteral("blue"),  QStringLiteral("green"),
    QStringLiteral("yellow"), QStringLiteral("white"), QStringLiteral("black")};

const QStringList EditorSettingsTab::fontNames = {
    QStringLiteral("Helvetica Neue"), QStringLiteral("SF Pro"), QStringLiteral("Menlo"),
    QStringLiteral("Monaco"),         QStringLiteral("Arial"),  QStringLiteral("Georgia")};

EditorSettingsTab::EditorSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* drawing = addSection(QStringLiteral("Drawing"));
    addPicker(drawing, QStringLiteral("Default Stroke Color"), "defaultStrokeColor",
              choicesOf(strokeColors, &SettingsText::capitalized));
    // Half steps from 1 to 20 give slider positions 0 to 38; a width of 3 sits at position 4.
    addSlider(drawing, QStringLiteral("Default Stroke Width"), "defaultStrokeWidth", 1, 20, 0.5, 40,
              &SettingsText::strokeWidth);

    QGroupBox* text = addSection(QStringLiteral("Text"));
    addPicker(text, QStringLiteral("Default Font"), "defaultFontName",
              choicesOf(fontNames, [](const QString& name) { return name; }));
    addSlider(text, QStringLiteral("Default Font Size"), "defaultFontSize", 8, 72, 1, 50,
              &SettingsText::fontSize);

    QGroupBox* grid = addSection(QStringLiteral("Grid"));
    addToggle(grid, QStringLiteral("Snap to Grid"), "snapToGrid");
    m_gridSizeRow = addSlider(grid, QStringLiteral("Grid Size"), "gridSize", 5, 50, 5, 50,
                              &SettingsText::gridSize);
    // The constructor parameter hides the method of the same name, hence `this->`. The row already
    // has a parent here, so showing it does not open a window of its own.
    auto showGridSize = [this] { m_gridSizeRow->setVisible(this->settings().snapToGrid()); };
    // The watcher reports only later changes, so the first state has to be applied by hand.
    showGridSize();
    new PropertyWatcher(&settings, "snapToGrid", showGridSize, this);

    saveOnChange({"defaultStrokeColor", "defaultStrokeWidth", "defaultFontName", "defaultFontSize",
                  "snapToGrid", "gridSize"});
}
