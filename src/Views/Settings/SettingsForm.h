#pragma once

#include <QScrollArea>
#include <QVariant>

#include <utility>
#include <vector>

class AppSettings;
class QBoxLayout;
class QGroupBox;
class QLabel;

// The body of a settings tab: titled sections of rows, each control bound to one property of
// the settings. A bound control shows the property's current value whenever it changes,
// wherever the change came from, and writes the property through its setter when used.
class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    using Choices = std::vector<std::pair<QString, QVariant>>; // label, value

    SettingsForm(AppSettings& settings, QWidget* parent = nullptr);

    // One choice per value, in order, shown as `label(value)`.
    template <typename Values, typename Label>
    static Choices choicesOf(const Values& values, Label label) {
        Choices choices;
        for (const auto& value : values)
            choices.emplace_back(label(value), QVariant::fromValue(value));
        return choices;
    }

    AppSettings& settings() const { return m_settings; }

    QGroupBox* addSection(const QString& header);
    // A caption-sized text in the secondary colour, at the end of `section`.
    QLabel* addNote(QGroupBox* section, const QString& text);
    // The same kind of text below the section, outside its frame.
    QLabel* addFooter(QGroupBox* section, const QString& text);

    void addToggle(QGroupBox* section, const QString& label, const char* property);
    // A value that matches none of the choices selects none and is left as it is.
    void addPicker(QGroupBox* section, const QString& label, const char* property,
                   const Choices& choices);
    // A slider over [minimum, maximum] in steps of `step`, with the value's text beside it.
    QWidget* addSlider(QGroupBox* section, const QString& label, const char* property,
                       double minimum, double maximum, double step, int valueWidth,
                       QString (*valueText)(double));
    void addField(QGroupBox* section, const QString& label, const char* property,
                  const QString& placeholder);
    // A row of its own make: the label, then `trailing` widgets at the trailing edge.
    QWidget* addRow(QGroupBox* section, const QString& label, const QList<QWidget*>& trailing);

    // Saves the settings each time one of `properties` changes value.
    void saveOnChange(std::initializer_list<const char*> properties);

private:
    QBoxLayout* sectionLayout(QGroupBox* section) const;

    AppSettings& m_settings;
    QBoxLayout* m_sections;
};
