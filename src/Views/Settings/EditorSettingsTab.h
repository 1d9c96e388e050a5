#pragma once

#include "Views/Settings/SettingsForm.h"

#include <QStringList>

// The style of new annotations and the editor's grid.
class EditorSettingsTab : public SettingsForm {
    Q_OBJECT

public:
    static const QStringList strokeColors;
    static const QStringList fontNames;

    explicit EditorSettingsTab(AppSettings& settings, QWidget* parent = nullptr);

    // The grid-size row, shown only while snapping to the grid is on.
    QWidget* gridSizeRow() const { return m_gridSizeRow; }

private:
    QWidget* m_gridSizeRow;
};
