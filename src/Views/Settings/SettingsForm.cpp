/*
 * Provides the scrolling form on which settings tabs are built. Each add method creates a control,
 * fills it from its property, then links both directions: a PropertyWatcher refreshes the control,
 * and the control's own signal writes the property. Refreshing must never write back, which is
 * ensured by blocking signals or by listening to signals that only user input sends. The settings
 * are held by reference and must outlive the form.
 */
#include "Views/Settings/SettingsForm.h"

#include "Models/AppSettings.h"
#include "Views/Settings/PropertyWatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int controlWidth = 200;

} // namespace

SettingsForm::SettingsForm(AppSettings& settings, QWidget* parent)
    : QScrollArea(parent)
    , m_settings(settings) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    m_sections = new QVBoxLayout(body);
    m_sections->setContentsMargins(16, 12, 16, 12);
    m_sections->setSpacing(12);
    // This stretch stays the last item and pushes the sections to the top; addSection relies on it
    // being there.
    m_sections->addStretch(1);
    setWidget(body);
}

QGroupBox* SettingsForm::addSection(const QString& header) {
    auto* section = new QGroupBox(header);
    auto* layout = new QVBoxLayout(section);
    layout->setSpacing(8);
    // Inserts just before the trailing stretch: with one section present the count is 2, so the
    // next goes to index 1.
    m_sections->insertWidget(m_sections->count() - 1, section);
    return section;
}

// The cast holds only for boxes made by addSection, which gives each a QVBoxLayout.
QBoxLayout* SettingsForm::sectionLayout(QGroupBox* section) const {
    return static_cast<QBoxLayout*>(section->layout());
}

namespace {

QLabel* captionLabel(const QString& text) {
    auto* caption = new QLabel(text);
    caption->setWordWrap(true);
    QFont font = caption->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    caption->setFont(font);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

} // namespace

QLabel* SettingsForm::addNote(QGroupBox* section, const QString& text) {
    QLabel* note = captionLabel(text);
    sectionLayout(section)->addWidget(note);
    return note;
}

QLabel* SettingsForm::addFooter(QGroupBox* section, const QString& text) {
    QLabel* footer = captionLabel(text);
    footer->setContentsMargins(4, 0, 4, 0);
    // Goes directly after its section, ahead of later ones. A second footer for the same section
    // would land above the first.
    m_sections->insertWidget(m_sections->indexOf(section) + 1, footer);
    return footer;
}

QWidget* SettingsForm::addRow(QGroupBox* section, const QString& label,
                              const QList<QWidget*>& trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label);
    layout->addWidget(text);
    layout->addStretch(1);
    for (QWidget* widget : trailing)
        layout->addWidget(widget);
    // The first trailing widget becomes the label's buddy, so a mnemonic in the label would move
    // focus to it.
    if (!trailing.isEmpty())
        text->setBuddy(trailing.front());
    sectionLayout(section)->addWidget(row);
    return row;
}

// The property name is kept as a bare pointer by the lambdas, so it must outlive the form, as a
// string literal does.
void SettingsForm::addToggle(QGroupBox* section, const QString& label, const char* property) {
    auto* toggle = new QCheckBox(label);
    auto refresh = [this, toggle, property] {
        // Without the blocker, setChecked would emit toggled and write the value straight back to
        // the settings.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(m_settings.property(property).toBool());
    };
    refresh();
    // With the toggle as context, the watcher dies with it, and refresh cannot run on a deleted
    // control.
    new PropertyWatcher(&m_settings, property, refresh, toggle);
    connect(toggle, &QCheckBox::toggled, this,
            [this, property](bool on) { m_settings.setProperty(property, on); });
    sectionLayout(section)->addWidget(toggle);
}

void SettingsForm::addPicker(QGroupBox* section, const QString& label, const char* property,
                             const Choices& choices) {
    auto* picker = new QComboBox;
    picker->setAccessibleName(label);
    for (const auto& [text, value] : choices)
        picker->addItem(text, value);
    auto refresh = [this, picker, property] {
        // findData gives -1 for an unknown value, and index -1 clears the selection.
        picker->setCurrentIndex(picker->findData(m_settings.property(property)));
    };
    refresh();
    new PropertyWatcher(&m_settings, property, refresh, picker);
    // activated is sent only for a user's choice, so refresh needs no signal blocker.
    connect(picker, &QComboBox::activated, this, [this, picker, property](int index) {
        m_settings.setProperty(property, picker->itemData(index));
    });
    addRow(section, label, {picker});
}

QWidget* SettingsForm::addSlider(QGroupBox* section, const QString& label, const char* property,
                                 double minimum, double maximum, double step, int valueWidth,
                                 QString (*valueText)(double)) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setAccessibleName(label);
    slider->setFixedWidth(controlWidth);
    // QSlider works in integers, so it holds step numbers: 5 to 50 in steps of 5 becomes 0 to 9.
    // Rounding absorbs floating-point error in the division.
    slider->setRange(0, static_cast<int>(std::lround((maximum - minimum) / step)));
    auto* value = new QLabel;
    value->setFixedWidth(valueWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto refresh = [this, slider, value, property, minimum, step, valueText] {
        const double current = m_settings.property(property).toDouble();
        value->setText(valueText(current));
        // A value between steps or out of range only moves the knob; it is not written back.
        const double position = (current - minimum) / step;
        // With minimum 1 and step 0.5, a stored 3.2 gives 4.4 and the knob goes to 4. Unblocked,
        // that move would overwrite 3.2 with 3.0.
        const QSignalBlocker blocker(slider);
        slider->setValue(
            std::isfinite(position)
                ? static_cast<int>(std::clamp(std::round(position), 0.0, double(slider->maximum())))
                : 0);
    };
    refresh();
    new PropertyWatcher(&m_settings, property, refresh, slider);
    connect(slider, &QSlider::valueChanged, this, [this, property, minimum, step](int position) {
        m_settings.setProperty(property, minimum + position * step);
    });
    return addRow(section, label, {slider, value});
}

void SettingsForm::addField(QGroupBox* section, const QString& label, const char* property,
                            const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(controlWidth);
    auto refresh = [this, field, property] {
        // Only a change from elsewhere replaces the text, so typing keeps its cursor.
        const QString current = m_settings.property(property).toString();
        if (field->text() != current) {
            field->setText(current);
            field->setCursorPosition(0); // show the start of a long text
        }
    };
    refresh();
    new PropertyWatcher(&m_settings, property, refresh, field);
    // textEdited skips changes made by setText, so a refresh does not write back.
    connect(field, &QLineEdit::textEdited, this,
            [this, property](const QString& text) { m_settings.setProperty(property, text); });
    addRow(section, label, {field});
}

// One watcher per property, each a child of the form. Changes made outside this form are saved
// too, and changing two properties saves twice.
void SettingsForm::saveOnChange(std::initializer_list<const char*> properties) {
    for (const char* property : properties)
        new PropertyWatcher(
            &m_settings, property, [this] { m_settings.save(); }, this);
}
