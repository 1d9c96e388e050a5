/*
 * Builds five collapsible groups of controls and keeps them in step with the selected annotation.
 * Inwards, a selection or document change reaches reloadIfChanged, which copies a changed
 * annotation into the editing members and fills the controls from them. Outwards, a control's
 * handler writes its editing member, then commitStyle or commitGeometry passes the members to the
 * view model. The members are the store and the controls only display them. While the controls are
 * being filled, m_showing silences the check box handlers and blocked signals silence the sliders.
 */
#include "Views/Components/AnnotationInspectorContent.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Components/CollapsibleGroup.h"
#include "Views/Editor/ColorPickerWell.h"
#include "Views/Editor/FontPickerView.h"
#include "Views/Editor/NumberText.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowSpacing = 10;
constexpr int kFieldWidth = 70;
constexpr int kAxisLabelWidth = 20;
// Slider steps: stroke width 1 to 20 by 0.5, opacity 0 to 1 by 0.05, radii by 1.
constexpr double kStrokeWidthStep = 0.5;
constexpr double kOpacityStep = 0.05;

QFont captionFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(captionFont(label->font()));
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The nearest slider position for a value, whatever the value: NaN and infinities included.
int sliderPosition(double value, double step, const QSlider* slider) {
    // The position counts steps: a stroke width of 3.3 at 0.5 a step gives 6.6 and rounds to 7,
    // which stands for 3.5. A width of 30 gives 60 and stops at that slider's maximum of 40.
    const double position = value / step;
    // NaN has to be caught first, because clamp would pass it through and it has no integer to
    // round to.
    if (std::isnan(position))
        return slider->minimum();
    // Clamping before rounding brings infinities and huge values into the slider's range, so the
    // cast to int cannot overflow.
    return static_cast<int>(
        std::lround(std::clamp(position, double(slider->minimum()), double(slider->maximum()))));
}

void showSlider(QSlider* slider, double value, double step) {
    // Without the blocker, setValue would run the slider's handler, which writes the rounded
    // position back: a loaded width of 3.3 would turn into 3.5 and be committed without any user
    // edit.
    const QSignalBlocker blocker(slider);
    slider->setValue(sliderPosition(value, step, slider));
}

// Setting text from the program does not emit editingFinished, so this commits nothing. The field
// ends up unmodified, which connectNumberField reads as "nothing typed since".
void showField(QLineEdit* field, double value) {
    field->setText(NumberText::format(value));
    field->setModified(false);
}

} // namespace

AnnotationInspectorContent::AnnotationInspectorContent(EditorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel) {
    setObjectName(QStringLiteral("annotationInspector"));
    // The controls must exist before anything is loaded, since loading writes to them without null
    // checks.
    build();
    connect(m_viewModel, &EditorViewModel::selectedAnnotationIDChanged, this,
            &AnnotationInspectorContent::reloadIfChanged);
    connect(m_viewModel->document(), &AnnotationDocument::annotationsChanged, this,
            &AnnotationInspectorContent::reloadIfChanged);
    // Picks up an annotation that was already selected before the connections were made.
    reloadIfChanged();
}

// Matches the title exactly as the header shows it, and returns null for a title no group has.
CollapsibleGroup* AnnotationInspectorContent::group(const QString& title) const {
    for (CollapsibleGroup* group : {m_style, m_text, m_shape, m_shadow, m_info})
        if (group->title() == title)
            return group;
    return nullptr;
}

void AnnotationInspectorContent::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The groups are created first and placed below, so the order of the addWidget calls alone
    // decides the order on screen.
    buildStyleGroup();
    buildTextGroup();
    buildShapeGroup();
    buildShadowGroup();
    buildInfoGroup();
    // These two dividers are kept as members because they hide together with the group above them;
    // otherwise a hidden group would leave two lines in a row.
    m_textDivider = divider(this);
    m_shapeDivider = divider(this);
    column->addWidget(m_style);
    column->addWidget(divider(this));
    column->addWidget(m_text);
    column->addWidget(m_textDivider);
    column->addWidget(m_shape);
    column->addWidget(m_shapeDivider);
    column->addWidget(m_shadow);
    column->addWidget(divider(this));
    column->addWidget(m_info);
}

// Adds a caption with a value label at the right, and a slider beneath. The caller receives the
// value label through `valueLabel`, which must not be null. The label's object name is the caption
// itself and the slider's is the caption plus " slider", so the two can be looked up separately.
QSlider* AnnotationInspectorContent::addSliderRow(CollapsibleGroup* group, const QString& label,
                                                  QLabel** valueLabel, int minimum, int maximum) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption(label, group));
    row->addStretch(1);
    *valueLabel = caption(QString(), group);
    (*valueLabel)->setObjectName(label);
    (*valueLabel)->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(*valueLabel);
    group->rows()->addLayout(row);
    auto* slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(label + QStringLiteral(" slider"));
    slider->setAccessibleName(label);
    // A minimum above zero moves the new slider's value and emits valueChanged. The callers
    // connect their handlers after this returns, so building the row commits nothing.
    slider->setRange(minimum, maximum);
    group->rows()->addWidget(slider);
    return slider;
}

void AnnotationInspectorContent::buildStyleGroup() {
    m_style = new CollapsibleGroup(QStringLiteral("Style"), kRowSpacing, this);
    m_strokeWell =
        new ColorPickerWell(m_editingStyle.strokeColor, QStringLiteral("Stroke"), m_style);
    m_strokeWell->setObjectName(QStringLiteral("Stroke"));
    m_style->rows()->addWidget(m_strokeWell);
    m_hasFillBox = new QCheckBox(QStringLiteral("Has Fill"), m_style);
    m_hasFillBox->setObjectName(m_hasFillBox->text());
    m_hasFillBox->setFont(captionFont(m_hasFillBox->font()));
    m_style->rows()->addWidget(m_hasFillBox);
    m_fillWell = new ColorPickerWell(m_fillColor, QStringLiteral("Fill"), m_style);
    m_fillWell->setObjectName(QStringLiteral("Fill"));
    m_style->rows()->addWidget(m_fillWell);
    // Ranges are in steps, not in units: 2 to 40 at 0.5 is a width of 1 to 20, and 0 to 20 at 0.05
    // is an opacity of 0 to 1.
    m_strokeWidthSlider =
        addSliderRow(m_style, QStringLiteral("Stroke Width"), &m_strokeWidthValue, 2, 40);
    m_opacitySlider = addSliderRow(m_style, QStringLiteral("Opacity"), &m_opacityValue, 0, 20);
    m_dashedBox = new QCheckBox(QStringLiteral("Dashed"), m_style);
    m_dashedBox->setObjectName(m_dashedBox->text());
    m_dashedBox->setFont(captionFont(m_dashedBox->font()));
    m_style->rows()->addWidget(m_dashedBox);

    connect(m_strokeWell, &ColorPickerWell::colorChanged, this, [this](const CodableColor& c) {
        m_editingStyle.strokeColor = c;
        commitStyle();
    });
    connect(m_hasFillBox, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked emits toggled when a load changes the box. Returning here keeps that from
        // being committed as if the user had clicked.
        if (m_showing)
            return;
        m_hasFill = on;
        m_fillWell->setVisible(on);
        commitStyle();
    });
    connect(m_fillWell, &ColorPickerWell::colorChanged, this, [this](const CodableColor& c) {
        // The fill colour is kept apart from m_editingStyle so that it survives while the fill is
        // off; commitStyle joins the two.
        m_fillColor = c;
        commitStyle();
    });
    // Needs no m_showing check, because showSlider blocks this signal during a load. It therefore
    // runs for changes made on the slider itself: position 7 stores a width of 3.5.
    connect(m_strokeWidthSlider, &QSlider::valueChanged, this, [this](int position) {
        m_editingStyle.strokeWidth = position * kStrokeWidthStep;
        commitStyle();
    });
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int position) {
        m_editingStyle.opacity = position * kOpacityStep;
        commitStyle();
    });
    connect(m_dashedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_editingStyle.isDashed = on;
        commitStyle();
    });
}

void AnnotationInspectorContent::buildTextGroup() {
    m_text = new CollapsibleGroup(QStringLiteral("Text"), kRowSpacing, this);
    m_fontPicker = new FontPickerView(m_text);
    m_text->rows()->addWidget(m_fontPicker);
    // Name and size arrive separately, and each handler changes its own member and then commits
    // the whole style, so the other keeps its value.
    connect(m_fontPicker, &FontPickerView::fontNameChanged, this, [this](const QString& name) {
        m_editingStyle.fontName = name;
        commitStyle();
    });
    connect(m_fontPicker, &FontPickerView::fontSizeChanged, this, [this](double size) {
        m_editingStyle.fontSize = size;
        commitStyle();
    });
}

void AnnotationInspectorContent::buildShapeGroup() {
    m_shape = new CollapsibleGroup(QStringLiteral("Shape"), kRowSpacing, this);
    m_cornerRadiusSlider =
        addSliderRow(m_shape, QStringLiteral("Corner Radius"), &m_cornerRadiusValue, 0, 50);
    // One step is one unit here, so the position is the radius without scaling.
    connect(m_cornerRadiusSlider, &QSlider::valueChanged, this, [this](int position) {
        m_editingStyle.cornerRadius = position;
        commitStyle();
    });
}

void AnnotationInspectorContent::buildShadowGroup() {
    m_shadow = new CollapsibleGroup(QStringLiteral("Shadow"), kRowSpacing, this);
    m_shadowBox = new QCheckBox(QStringLiteral("Enable Shadow"), m_shadow);
    m_shadowBox->setObjectName(m_shadowBox->text());
    m_shadowBox->setFont(captionFont(m_shadowBox->font()));
    m_shadow->rows()->addWidget(m_shadowBox);
    // The radius rows live in a widget of their own so that they show and hide together.
    m_shadowRadiusRow = new QWidget(m_shadow);
    auto* radiusRows = new QVBoxLayout(m_shadowRadiusRow);
    radiusRows->setContentsMargins(0, 0, 0, 0);
    radiusRows->setSpacing(kRowSpacing);
    m_shadow->rows()->addWidget(m_shadowRadiusRow);
    // Laid out by hand because addSliderRow puts its rows straight into the group, where they
    // could not be hidden as one widget. The object names follow the same pattern as there.
    auto* row = new QHBoxLayout;
    row->addWidget(caption(QStringLiteral("Shadow Radius"), m_shadowRadiusRow));
    row->addStretch(1);
    m_shadowRadiusValue = caption(QString(), m_shadowRadiusRow);
    m_shadowRadiusValue->setObjectName(QStringLiteral("Shadow Radius"));
    m_shadowRadiusValue->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_shadowRadiusValue);
    radiusRows->addLayout(row);
    m_shadowRadiusSlider = new QSlider(Qt::Horizontal, m_shadowRadiusRow);
    m_shadowRadiusSlider->setObjectName(QStringLiteral("Shadow Radius slider"));
    m_shadowRadiusSlider->setRange(0, 20);
    radiusRows->addWidget(m_shadowRadiusSlider);

    connect(m_shadowBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_editingStyle.hasShadow = on;
        // A load skips this handler, so showEditingState sets the row's visibility itself.
        m_shadowRadiusRow->setVisible(on);
        commitStyle();
    });
    connect(m_shadowRadiusSlider, &QSlider::valueChanged, this, [this](int position) {
        m_editingStyle.shadowRadius = position;
        commitStyle();
    });
}

// Parents the field to m_info, so that group has to be created first.
QLineEdit* AnnotationInspectorContent::numberField(const QString& name) {
    auto* field = new QLineEdit(m_info);
    field->setObjectName(name);
    field->setAccessibleName(name);
    field->setFixedWidth(kFieldWidth);
    return field;
}

// Ties a field to one editing member. `value` is kept for as long as the connection lives, so it
// must point into this object and not to a local variable.
void AnnotationInspectorContent::connectNumberField(QLineEdit* field, double* value) {
    connect(field, &QLineEdit::editingFinished, this, [this, field, value] {
        // editingFinished also comes when focus leaves a field nobody typed in. Stopping here
        // keeps the exact stored number from being replaced by what its displayed text parses to.
        if (!field->isModified())
            return;
        const std::optional<double> typed = NumberText::parse(field->text());
        if (!typed) {
            showField(field, *value); // refused: the value that stands comes back
            return;
        }
        *value = *typed;
        // Shows the number in the standard format and clears the modified flag. Pressing Return
        // and then leaving the field emits editingFinished twice, and the cleared flag stops the
        // second one from committing again.
        showField(field, *value);
        commitGeometry();
    });
}

void AnnotationInspectorContent::buildInfoGroup() {
    m_info = new CollapsibleGroup(QStringLiteral("Annotation Info"), kRowSpacing, this);
    const auto axis = [this](const QString& text) {
        QLabel* label = caption(text, m_info);
        label->setFixedWidth(kAxisLabelWidth);
        return label;
    };
    // The tuples below copy these pointers, so the fields must be assigned before the loop. It
    // makes two rows, X with Y and W with H.
    m_xField = numberField(QStringLiteral("X"));
    m_yField = numberField(QStringLiteral("Y"));
    m_wField = numberField(QStringLiteral("W"));
    m_hField = numberField(QStringLiteral("H"));
    m_rotationField = numberField(QStringLiteral("Rotation"));
    for (const auto& [first, firstField, second, secondField] :
         {std::tuple{QStringLiteral("X"), m_xField, QStringLiteral("Y"), m_yField},
          std::tuple{QStringLiteral("W"), m_wField, QStringLiteral("H"), m_hField}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(axis(first));
        row->addWidget(firstField);
        row->addWidget(axis(second));
        row->addWidget(secondField);
        row->addStretch(1);
        m_info->rows()->addLayout(row);
    }
    auto* rotationRow = new QHBoxLayout;
    rotationRow->addWidget(caption(QStringLiteral("Rotation"), m_info));
    rotationRow->addStretch(1);
    rotationRow->addWidget(m_rotationField);
    rotationRow->addWidget(caption(QStringLiteral("\u00B0"), m_info));
    m_info->rows()->addLayout(rotationRow);

    // Each field gets its own member, but a commit from any of them sends all five numbers.
    connectNumberField(m_xField, &m_posX);
    connectNumberField(m_yField, &m_posY);
    connectNumberField(m_wField, &m_sizeW);
    connectNumberField(m_hField, &m_sizeH);
    connectNumberField(m_rotationField, &m_rotation);
}

// Both connected signals end here. The comparison covers the whole annotation, so a change
// elsewhere in the document does not refill the controls and wipe out text that is still being
// typed.
void AnnotationInspectorContent::reloadIfChanged() {
    const std::optional<Annotation> annotation = m_viewModel->selectedAnnotation();
    // With nothing selected, the last loaded values stay in the members and controls.
    if (!annotation || annotation == m_loaded)
        return;
    loadFromAnnotation(*annotation);
}

void AnnotationInspectorContent::loadFromAnnotation(const Annotation& annotation) {
    // Turning "Has Fill" off and on again hands back the fill it had; a new selection without
    // a fill starts from white.
    const bool sameAnnotation = m_loaded && m_loaded->id == annotation.id;
    // Example: a red fill is switched off, and the annotation comes back with the same id and no
    // fill. Neither branch runs, so m_fillColor stays red for the next time the box is ticked.
    if (annotation.style.fillColor)
        m_fillColor = *annotation.style.fillColor;
    else if (!sameAnnotation)
        m_fillColor = CodableColor::white();
    // Must follow the id comparison above; assigned earlier, every load would look like the same
    // annotation and a new selection would inherit the previous fill.
    m_loaded = annotation;
    m_editingStyle = annotation.style;
    m_hasFill = annotation.style.fillColor.has_value();
    m_posX = annotation.position.x();
    m_posY = annotation.position.y();
    m_sizeW = annotation.size.width();
    m_sizeH = annotation.size.height();
    m_rotation = annotation.rotation;

    // Font controls are offered for text and callouts, the corner radius for rectangles. Hiding a
    // group leaves its values in m_editingStyle, so they still go back with each commit.
    const AnnotationKind::Case kind = annotation.kind.kindCase();
    const bool isText = kind == AnnotationKind::Case::text || kind == AnnotationKind::Case::callout;
    const bool isRectangle = kind == AnnotationKind::Case::rectangle;
    m_text->setVisible(isText);
    m_textDivider->setVisible(isText);
    m_shape->setVisible(isRectangle);
    m_shapeDivider->setVisible(isRectangle);
    showEditingState();
}

// Fills the controls from the members. m_showing has to stay set until the last check box is done,
// as each setChecked may emit toggled.
void AnnotationInspectorContent::showEditingState() {
    m_showing = true;
    m_strokeWell->setColor(m_editingStyle.strokeColor);
    m_hasFillBox->setChecked(m_hasFill);
    m_fillWell->setColor(m_fillColor);
    // Set here as well as in the check box handler, which returns early during a load.
    m_fillWell->setVisible(m_hasFill);
    showValueLabels();
    showSlider(m_strokeWidthSlider, m_editingStyle.strokeWidth, kStrokeWidthStep);
    showSlider(m_opacitySlider, m_editingStyle.opacity, kOpacityStep);
    m_dashedBox->setChecked(m_editingStyle.isDashed);
    m_fontPicker->setFontName(m_editingStyle.fontName);
    m_fontPicker->setFontSize(m_editingStyle.fontSize);
    showSlider(m_cornerRadiusSlider, m_editingStyle.cornerRadius, 1);
    m_shadowBox->setChecked(m_editingStyle.hasShadow);
    m_shadowRadiusRow->setVisible(m_editingStyle.hasShadow);
    showSlider(m_shadowRadiusSlider, m_editingStyle.shadowRadius, 1);
    showField(m_xField, m_posX);
    showField(m_yField, m_posY);
    showField(m_wField, m_sizeW);
    showField(m_hField, m_sizeH);
    showField(m_rotationField, m_rotation);
    m_showing = false;
}

// Prints the stored values rather than the slider positions: a stroke width of 30 reads "30.0"
// while its slider rests at the end that stands for 20. An opacity of 0.35 reads "35%".
void AnnotationInspectorContent::showValueLabels() {
    m_strokeWidthValue->setText(QString::asprintf("%.1f", m_editingStyle.strokeWidth));
    m_opacityValue->setText(QString::asprintf("%.0f%%", m_editingStyle.opacity * 100));
    m_cornerRadiusValue->setText(QString::asprintf("%.0f", m_editingStyle.cornerRadius));
    m_shadowRadiusValue->setText(QString::asprintf("%.0f", m_editingStyle.shadowRadius));
}

void AnnotationInspectorContent::commitStyle() {
    AnnotationStyle style = m_editingStyle;
    // The fill inside m_editingStyle is the one last loaded, because the controls write to
    // m_hasFill and m_fillColor instead. It is replaced in a copy, and an unticked box sends no
    // fill at all.
    style.fillColor = m_hasFill ? std::optional<CodableColor>(m_fillColor) : std::nullopt;
    // Refreshed before the view model is called, so the labels follow the edit without depending
    // on a reload.
    showValueLabels();
    m_viewModel->updateSelectedAnnotationStyle(style);
}

// Position, size and rotation go together in one call, so typing a new X hands back the other four
// as they stand in the members.
void AnnotationInspectorContent::commitGeometry() {
    m_viewModel->updateSelectedAnnotationGeometry(QPointF(m_posX, m_posY), QSizeF(m_sizeW, m_sizeH),
                                                  m_rotation);
}
