#pragma once

#include "Models/Annotations/ArrowHeadStyle.h"
#include "Models/Annotations/BlurStyle.h"
#include "Models/Annotations/CodableColor.h"
#include "Models/Annotations/StampType.h"

#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>

class JsonWriter;

// What an annotation is, with the payload of its kind. Points in a payload are canvas
// coordinates of their own; they are not relative to the annotation's position.
class AnnotationKind {
public:
    // In declaration order, which is also the order of the coding keys and of the hash
    // discriminants 0 to 10.
    enum class Case {
        arrow,
        rectangle,
        ellipse,
        line,
        text,
        callout,
        highlight,
        blur,
        stamp,
        magnify,
        fill
    };

    struct Arrow {
        QPointF start;
        QPointF end;
        ArrowHeadStyle headStyle = ArrowHeadStyle::standard;
        bool curved = false;
        bool operator==(const Arrow& other) const;
    };
    struct Rectangle {
        bool operator==(const Rectangle&) const = default;
    };
    struct Ellipse {
        bool operator==(const Ellipse&) const = default;
    };
    // A polyline: the stroke's vertices in drawing order.
    struct Line {
        QList<QPointF> points;
        bool operator==(const Line& other) const;
    };
    struct Text {
        QString content;
        bool operator==(const Text&) const = default;
    };
    struct Callout {
        QString content;
        std::optional<qint64> stepNumber; // the badge's number; absent: no badge
        bool operator==(const Callout&) const = default;
    };
    struct Highlight {
        bool operator==(const Highlight&) const = default;
    };
    struct Blur {
        BlurStyle blurStyle = BlurStyle::pixelate;
        double radius = 10;
        bool operator==(const Blur&) const = default;
    };
    struct Stamp {
        StampType stampType = StampType::checkmark;
        bool operator==(const Stamp&) const = default;
    };
    struct Magnify {
        double zoomLevel = 2;
        bool operator==(const Magnify&) const = default;
    };
    struct Fill {
        CodableColor targetColor;
        bool operator==(const Fill&) const = default;
    };

    // Alternatives in the order of Case.
    using Payload = std::variant<Arrow, Rectangle, Ellipse, Line, Text, Callout, Highlight, Blur,
                                 Stamp, Magnify, Fill>;

    AnnotationKind()
        : m_payload(Rectangle{}) {}
    template <typename T>
    requires std::is_constructible_v<Payload, T>
    AnnotationKind(T payload) // NOLINT: a payload is a kind
        : m_payload(std::move(payload)) {}

    Case kindCase() const { return static_cast<Case>(m_payload.index()); }
    // The case's name, which is also its coding key ("arrow").
    static QString caseName(Case kindCase);
    static std::optional<Case> caseNamed(const QString& name);

    const Payload& payload() const { return m_payload; }
    Payload& payload() { return m_payload; }
    // The payload when the kind is T, else null.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&m_payload);
    }
    template <typename T>
    T* as() {
        return std::get_if<T>(&m_payload);
    }

    // The same kind with an arrow's or a line's points moved by `delta`; other kinds carry no
    // points and come back unchanged.
    AnnotationKind translated(const QPointF& delta) const;

    // Exactly one key, the case name, holding an object of the payload's fields ("stepNumber"
    // only when present). Reading fails with typeMismatch "Invalid number of keys found,
    // expected one." unless exactly one key names a case. Both throw CodingError.
    void encode(JsonWriter& writer) const;
    static AnnotationKind decode(const QJsonValue& value, const QString& path);

    bool operator==(const AnnotationKind&) const = default;

private:
    Payload m_payload;
};

size_t qHash(const AnnotationKind& kind, size_t seed = 0);
