#pragma once

#include "Models/Annotations/Annotation.h"

#include <QWidget>

#include <optional>

class CollapsibleGroup;
class ColorPickerWell;
class EditorViewModel;
class FontPickerView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;

// Edits the selected annotation's style and geometry through the view model.
//
// The fields hold the inspector's own editing state, loaded from the selected annotation when
// it is shown and again whenever that annotation's value changes (another selection, a move
// on the canvas, undo, redo). Loading commits nothing. Only the user's edits commit, each as
// one undo step, and a commit hands over the editing state itself, so values the user did not
// touch go back exactly as loaded, whatever the sliders could show.
class AnnotationInspectorContent : public QWidget {
    Q_OBJECT

public:
    explicit AnnotationInspectorContent(EditorViewModel* viewModel, QWidget* parent = nullptr);

    const AnnotationStyle& editingStyle() const { return m_editingStyle; }
    bool hasFill() const { return m_hasFill; }
    CodableColor fillColor() const { return m_fillColor; }

    // The groups, by title: "Style", "Text", "Shape", "Shadow", "Annotation Info".
    CollapsibleGroup* group(const QString& title) const;

private:
    void build();
    void buildStyleGroup();
    void buildTextGroup();
    void buildShapeGroup();
    void buildShadowGroup();
    void buildInfoGroup();
    QSlider* addSliderRow(CollapsibleGroup* group, const QString& label, QLabel** valueLabel,
                          int minimum, int maximum);
    QLineEdit* numberField(const QString& name);
    void connectNumberField(QLineEdit* field, double* value);

    void reloadIfChanged();
    void loadFromAnnotation(const Annotation& annotation);
    void showEditingState();
    void showValueLabels();
    void commitStyle();
    void commitGeometry();

    EditorViewModel* const m_viewModel;
    std::optional<Annotation> m_loaded;
    bool m_showing = false; // fields are being filled in by the program, not the user

    AnnotationStyle m_editingStyle = AnnotationStyle::defaultStyle();
    bool m_hasFill = false;
    CodableColor m_fillColor = CodableColor::white();
    double m_posX = 0;
    double m_posY = 0;
    double m_sizeW = 0;
    double m_sizeH = 0;
    double m_rotation = 0;

    CollapsibleGroup* m_style = nullptr;
    CollapsibleGroup* m_text = nullptr;
    CollapsibleGroup* m_shape = nullptr;
    CollapsibleGroup* m_shadow = nullptr;
    CollapsibleGroup* m_info = nullptr;
    QFrame* m_textDivider = nullptr;
    QFrame* m_shapeDivider = nullptr;

    ColorPickerWell* m_strokeWell = nullptr;
    QCheckBox* m_hasFillBox = nullptr;
    ColorPickerWell* m_fillWell = nullptr;
    QLabel* m_strokeWidthValue = nullptr;
    QSlider* m_strokeWidthSlider = nullptr;
    QLabel* m_opacityValue = nullptr;
    QSlider* m_opacitySlider = nullptr;
    QCheckBox* m_dashedBox = nullptr;
    FontPickerView* m_fontPicker = nullptr;
    QLabel* m_cornerRadiusValue = nullptr;
    QSlider* m_cornerRadiusSlider = nullptr;
    QCheckBox* m_shadowBox = nullptr;
    QWidget* m_shadowRadiusRow = nullptr;
    QLabel* m_shadowRadiusValue = nullptr;
    QSlider* m_shadowRadiusSlider = nullptr;
    QLineEdit* m_xField = nullptr;
    QLineEdit* m_yField = nullptr;
    QLineEdit* m_wField = nullptr;
    QLineEdit* m_hField = nullptr;
    QLineEdit* m_rotationField = nullptr;
};
