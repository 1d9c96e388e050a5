// Per-operation times of the annotation document and the editor's move with snapping, at the
// sizes a heavily annotated image reaches.
#include "Models/Annotations/AnnotationDocument.h"
#include "ViewModels/EditorViewModel.h"

#include <benchmark/benchmark.h>

namespace {

// Annotations spread over a 1920 x 1080 canvas with mixed kinds and z-indices, reproducible.
QList<Annotation> scatteredAnnotations(int count) {
    QList<Annotation> annotations;
    annotations.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Multiplying by primes and wrapping scatters positions without a random generator: i = 1
        // gives x = 7919 % 1800 = 719 and y = 104729 % 1000 = 729. x stays below 1800 and y below
        // 1000, so a 60 x 40 annotation still fits the canvas.
        const double x = (i * 7919) % 1800;
        const double y = (i * 104729) % 1000;
        AnnotationKind kind = AnnotationKind::Rectangle{};
        if (i % 3 == 1)
            kind = AnnotationKind::Arrow{QPointF(x, y), QPointF(x + 60, y + 40)};
        else if (i % 3 == 2)
            kind =
                AnnotationKind::Line{{QPointF(x, y), QPointF(x + 30, y + 10), QPointF(x + 60, y)}};
        // Only the ids differ between runs. i % 97 makes z-indices repeat, so 10,000 annotations
        // put about 103 on each level and ties are common.
        annotations << Annotation(QUuid::createUuid(), std::move(kind), QPointF(x, y),
                                  QSizeF(60, 40), 0, i % 97, AnnotationStyle::defaultStyle());
    }
    return annotations;
}

void BM_HitTest(benchmark::State& state) {
    AnnotationDocument document;
    document.setAnnotations(scatteredAnnotations(int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        // The probe walks over the whole canvas, so hits and misses at different depths are
        // averaged. For example, i = 60 gives (2220 % 1920, 3180 % 1080) = (300, 1020).
        const QPointF point((i * 37) % 1920, (i * 53) % 1080);
        benchmark::DoNotOptimize(document.annotationAt(point));
        ++i;
    }
}
BENCHMARK(BM_HitTest)->Arg(10000);

void BM_SortedAnnotations(benchmark::State& state) {
    AnnotationDocument document;
    document.setAnnotations(scatteredAnnotations(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.sortedAnnotations());
}
BENCHMARK(BM_SortedAnnotations)->Arg(10000);

// Each iteration undoes its own add, so the document is back at its starting size before the next
// one and the cost does not grow with the iteration count.
void BM_AddThenUndo(benchmark::State& state) {
    AnnotationDocument document;
    document.setAnnotations(scatteredAnnotations(int(state.range(0))));
    const Annotation extra = scatteredAnnotations(1).first();
    for (auto _ : state) {
        document.add(extra);
        document.undo();
    }
}
BENCHMARK(BM_AddThenUndo)->Arg(10000);

void BM_DragEventWithSnapping(benchmark::State& state) {
    AnnotationDocument document;
    QList<Annotation> annotations = scatteredAnnotations(int(state.range(0)));
    // The rectangle spans 900 to 1020 by 500 to 580, so its centre is the press point (960, 540).
    // Its z-index of 1000 lies above the 0 to 96 of the others, which puts it on top there.
    const Annotation moving(QUuid::createUuid(), AnnotationKind::Rectangle{}, QPointF(900, 500),
                            QSizeF(120, 80), 0, 1000, AnnotationStyle::defaultStyle());
    annotations << moving;
    document.setAnnotations(annotations);
    EditorViewModel viewModel(&document);
    viewModel.handleMouseDown(QPointF(960, 540));
    // Without this check a press that picked another annotation, or none, would still give a time,
    // but not for the intended move.
    if (viewModel.selectedAnnotationID() != moving.id) {
        state.SkipWithError("the press did not pick the moved annotation");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The press before the loop and the release after it make the whole run one drag. The
        // targets wrap within x 200 to 1699 and y 100 to 999.
        viewModel.handleMouseDragged(QPointF(200 + (i * 13) % 1500, 100 + (i * 7) % 900));
        ++i;
    }
    viewModel.handleMouseUp(QPointF(960, 540));
}
// 1,000 others plus the moved one.
BENCHMARK(BM_DragEventWithSnapping)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
