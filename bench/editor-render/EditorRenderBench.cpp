// One drawing pass of the canvas's annotations: 1,000 annotations of every kind, rendered into
// a 1920 x 1080 image, as the canvas does on every repaint. With --mvg=FILE the program instead
// writes the same drawing as ImageMagick draw primitives, for the side-by-side run.

#include "Views/Editor/AnnotationRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using K = AnnotationKind;

// A negative onlyKind cycles through the eleven kinds, while 0 to 10 forces one. The fixed seed
// makes repeated calls return the same geometry and colours, which lets the timed pass and the
// exported drawing show the same picture. Adding or moving a real() call shifts every random value
// after it.
QList<Annotation> mixedAnnotations(int count, int onlyKind = -1) {
    QRandomGenerator random(42);
    const auto real = [&](double low, double high) {
        return low + random.generateDouble() * (high - low);
    };
    QList<Annotation> annotations;
    for (int i = 0; i < count; ++i) {
        // The largest annotation can reach x = 2000 and y = 1100, so some are cut off by the right
        // or bottom edge of the image.
        const QPointF at(real(0, 1800), real(0, 980));
        const QSizeF size(real(20, 200), real(20, 120));
        AnnotationStyle style;
        style.strokeColor = CodableColor{real(0, 1), real(0, 1), real(0, 1), 1};
        style.strokeWidth = real(1, 8);
        // The style periods 2, 3 and 4 and the rotation period 5 share no factor with the 11
        // kinds. In the mixed list each kind therefore meets dashed and solid, half and full
        // opacity, filled and unfilled, rotated and upright.
        style.isDashed = i % 3 == 0;
        style.opacity = i % 4 == 0 ? 0.5 : 1;
        if (i % 2 == 0)
            style.fillColor = CodableColor{real(0, 1), real(0, 1), real(0, 1), 0.6};
        AnnotationKind kind;
        switch (onlyKind >= 0 ? onlyKind : i % 11) {
        case 0:
            // The arrow runs from the top-left to the bottom-right corner of its box, so the
            // points agree with the position and size given to the annotation below.
            kind = K::Arrow{at, at + QPointF(size.width(), size.height()), ArrowHeadStyle::filled,
                            i % 2 == 0};
            break;
        case 1:
            kind = K::Rectangle{};
            style.cornerRadius = i % 2 ? 8 : 0;
            break;
        case 2:
            kind = K::Ellipse{};
            break;
        case 3: {
            QList<QPointF> points;
            // The points step evenly in x and jump at random in y. A width of 100 gives x offsets
            // 0, 5, up to 95, so the last point stops one step short of the right edge.
            for (int p = 0; p < 20; ++p)
                points << at + QPointF(p * size.width() / 20, real(0, size.height()));
            kind = K::Line{points};
            break;
        }
        case 4:
            kind = K::Text{QStringLiteral("Annotated text %1").arg(i)};
            break;
        case 5:
            kind = K::Callout{QStringLiteral("Step %1").arg(i), i};
            break;
        case 6:
            kind = K::Highlight{};
            break;
        case 7:
            kind = K::Blur{};
            break;
        case 8:
            // The index needs at least five stamp types to exist, as at() does not accept one past
            // the end.
            kind = K::Stamp{StampTypes::allCases().at(i % 5)};
            break;
        case 9:
            kind = K::Magnify{2};
            break;
        // Kind 10 lands here, as would any larger onlyKind.
        default:
            kind = K::Fill{CodableColor{0.5, 0.2, 0.9, 1}};
            break;
        }
        // The z-index equals the place in the list, so drawing in list order, as both the renderer
        // loop and the ImageMagick writer do, is also drawing from back to front.
        annotations << Annotation(QUuid::createUuid(), kind, at, size, i % 5 == 0 ? 15 : 0, i,
                                  style);
    }
    return annotations;
}

// Colour channels go from 0..1 to 0..255 with the fraction cut off, so 0.5 becomes 127, while
// alpha stays a fraction. The annotation's opacity is folded into alpha: a fill alpha of 0.6 at
// opacity 0.5 gives 0.3.
QString rgba(const CodableColor& color, double opacity) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(int(color.red * 255))
        .arg(int(color.green * 255))
        .arg(int(color.blue * 255))
        .arg(color.alpha * opacity);
}

// The nearest ImageMagick primitives for each annotation: same shapes, colours, widths, dashes,
// opacity and rotation; stamps as filled circles, text without wrapping.
void writeMvg(const QList<Annotation>& annotations, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    // The white rectangle matches the white fill that starts each rendered image. It sits in its
    // own context so that its fill colour does not carry over to the annotations.
    out << "viewbox 0 0 1920 1080\npush graphic-context\nfill white rectangle 0,0 1920,1080\n"
           "pop graphic-context\n";
    for (const Annotation& a : annotations) {
        const AnnotationStyle& st = a.style;
        const QRectF r = a.bounds();
        const QString stroke = rgba(st.strokeColor, st.opacity);
        const QString fill =
            st.fillColor ? rgba(*st.fillColor, st.opacity) : QStringLiteral("none");
        // Each annotation gets its own graphic context. The pop at the end of the loop drops its
        // rotation, dash pattern and colours, which would otherwise apply to all later ones.
        out << "push graphic-context\n";
        // This rotates about the centre of the bounds: the last translate moves the centre to the
        // origin, the rotation acts there, and the first translate moves it back. Rotation alone
        // would turn the shape about the canvas corner.
        if (a.rotation != 0)
            out << "translate " << r.center().x() << "," << r.center().y() << " rotate "
                << a.rotation << " translate " << -r.center().x() << "," << -r.center().y() << "\n";
        out << "stroke-width " << st.strokeWidth << "\n";
        // The settings must be written before the body, because a primitive is drawn with whatever
        // settings are in force when it is read.
        const auto shape = [&](const QString& body, bool dashed) {
            out << "fill " << fill << " stroke " << stroke << "\n";
            if (dashed)
                out << "stroke-dasharray 8 4\n";
            out << body << "\n";
        };
        const QString box =
            QStringLiteral("%1,%2 %3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
        const QString ellipse = QStringLiteral("ellipse %1,%2 %3,%4 0,360")
                                    .arg(r.center().x())
                                    .arg(r.center().y())
                                    .arg(r.width() / 2)
                                    .arg(r.height() / 2);
        // ImageMagick places text by its baseline, not its top, so the font size is added to y:
        // size 16 at y = 100 is written at 116. The content goes between single quotes unescaped,
        // so it must not hold one itself; the generated texts do not.
        const auto text = [&](QPointF at, const QString& content, double size) {
            out << "stroke none fill " << stroke << " font-size " << size << " text " << at.x()
                << "," << at.y() + size << " '" << content << "'\n";
        };
        using K = AnnotationKind;
        const K::Payload& payload = a.kind.payload();
        if (const auto* arrow = std::get_if<K::Arrow>(&payload)) {
            const QPointF s0 = arrow->start, e = arrow->end;
            out << "fill none stroke " << stroke << "\n";
            // The curve's control point lies halfway across and 50 above the start, whatever the
            // end's height. From (100, 200) to (200, 260) it is (150, 150).
            if (arrow->curved)
                out << "path 'M " << s0.x() << "," << s0.y() << " Q " << (s0.x() + e.x()) / 2 << ","
                    << s0.y() - 50 << " " << e.x() << "," << e.y() << "'\n";
            else
                out << "line " << s0.x() << "," << s0.y() << " " << e.x() << "," << e.y() << "\n";
            // The head is a triangle with its tip at the end point and two corners 15 away, 30
            // degrees to either side of the line back to the start. A rightward arrow ending at
            // (100, 50) gets corners near (87, 57.5) and (87, 42.5). The angle follows the
            // straight line even when the shaft is curved.
            const double angle = std::atan2(e.y() - s0.y(), e.x() - s0.x());
            out << "stroke none fill " << stroke << " polygon " << e.x() << "," << e.y();
            for (double side : {-1.0, 1.0})
                out << " " << e.x() - 15 * std::cos(angle + side * M_PI / 6) << ","
                    << e.y() - 15 * std::sin(angle + side * M_PI / 6);
            out << "\n";
        } else if (std::holds_alternative<K::Rectangle>(payload)) {
            // The repeated %2 is filled by one arg call, giving equal horizontal and vertical
            // radii.
            shape(st.cornerRadius > 0
                      ? QStringLiteral("roundrectangle %1 %2,%2").arg(box).arg(st.cornerRadius)
                      : QStringLiteral("rectangle ") + box,
                  st.isDashed);
        } else if (std::holds_alternative<K::Ellipse>(payload)) {
            shape(ellipse, st.isDashed);
        } else if (const auto* line = std::get_if<K::Line>(&payload)) {
            out << "fill none stroke " << stroke << " stroke-linecap round stroke-linejoin round\n";
            if (st.isDashed)
                out << "stroke-dasharray 8 4\n";
            out << "polyline";
            for (const QPointF& p : line->points)
                out << " " << p.x() << "," << p.y();
            out << "\n";
        } else if (const auto* t = std::get_if<K::Text>(&payload)) {
            text(r.topLeft(), t->content, st.fontSize);
        } else if (const auto* callout = std::get_if<K::Callout>(&payload)) {
            out << "fill " << (st.fillColor ? fill : QStringLiteral("rgb(255,255,204)"))
                << " stroke " << stroke << " roundrectangle " << box << " 8,8\n";
            // A circle is written as its centre and a point on its edge, so this one has radius 12
            // around the box's top-left corner.
            out << "stroke none fill " << stroke << " circle " << r.left() << "," << r.top() << " "
                << r.left() + 12 << "," << r.top() << "\n";
            text(r.topLeft() + QPointF(8, 8), callout->content, st.fontSize);
        } else if (std::holds_alternative<K::Highlight>(payload)) {
            out << "stroke none fill " << fill << " rectangle " << box << "\n";
        } else if (std::holds_alternative<K::Blur>(payload)) {
            out << "stroke-width 1 fill rgba(128,128,128,0.5) stroke gray rectangle " << box
                << "\n";
        } else if (std::holds_alternative<K::Stamp>(payload)) {
            out << "stroke none fill rgb(29,29,31) " << ellipse << "\n";
        } else if (std::holds_alternative<K::Magnify>(payload)) {
            out << "stroke-width 3 fill none stroke " << stroke << " " << ellipse << "\n";
            text(r.center(), QStringLiteral("2x"), 10);
        } else if (const auto* f = std::get_if<K::Fill>(&payload)) {
            out << "stroke none fill " << rgba(f->targetColor, st.opacity) << " rectangle " << box
                << "\n";
        }
        out << "pop graphic-context\n";
    }
}

// One repaint per iteration: a white 1920 x 1080 image, then every annotation.
void renderEachIteration(benchmark::State& state, const QList<Annotation>& annotations) {
    // The image is made once and refilled, so its allocation is not part of the measured time.
    // Premultiplied ARGB is a format Qt's raster painter blends into directly, without converting
    // each pixel.
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const Annotation& annotation : annotations)
            AnnotationRenderer::render(annotation, painter);
        // Ending the painter finishes the drawing before the pixels are handed to DoNotOptimize,
        // which keeps the pass from being treated as unused work.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RenderThousandMixed(benchmark::State& state) {
    renderEachIteration(state, mixedAnnotations(1000));
}
// One pass is long for a benchmark iteration, so at least two seconds of running gives the mean
// more passes to rest on.
BENCHMARK(BM_RenderThousandMixed)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same pass with 1,000 annotations of one kind (the order of AnnotationKind::Case), to see
// where the time goes.
void BM_RenderThousandOfOneKind(benchmark::State& state) {
    renderEachIteration(state, mixedAnnotations(1000, int(state.range(0))));
}
// The range has to match the cases of the switch in mixedAnnotations: a new kind needs both a case
// there and a higher upper bound here.
BENCHMARK(BM_RenderThousandOfOneKind)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the application object is constructed, so the variable
    // must be set first. With the offscreen plugin no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need a GUI application
    // The export option is handled before the benchmark library sees the arguments, and the
    // program returns without running a benchmark. mid(6) drops the six characters of "--mvg=".
    // The list is built with the same arguments as for BM_RenderThousandMixed.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--mvg="))) {
            writeMvg(mixedAnnotations(1000), arg.mid(6));
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
