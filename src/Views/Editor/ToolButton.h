#pragma once

#include "Models/Annotations/AnnotationTool.h"

#include <QToolButton>

// One tool of the palette: the tool's symbol in a 32 x 32 frame, its name as the tooltip, and
// a tinted background while it is the selected tool.
class ToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolButton(AnnotationTool tool, QWidget* parent = nullptr);

    AnnotationTool tool() const { return m_tool; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AnnotationTool m_tool;
    bool m_selected = false;
};
