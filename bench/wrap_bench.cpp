// What wrapping long lines costs where it costs most: a page that is one
// long line (a minified page), loaded and typed into with the lines wrapped
// and, as the baseline in the same run, unwrapped.
#include "benchkit.h"

#include "shell/editor/sourceview.h"

namespace {
SourceEditor *g_editor = nullptr;
SourceView *g_view = nullptr;

QByteArray oneLinePage(qsizetype bytes)
{
    QByteArray page = "<html><body bgcolor = '#FFFFFF'>";
    for (int n = 1; page.size() < bytes; ++n)
        page += "<p align = 'left'><font size = '3'>Paragraph " + QByteArray::number(n)
              + " with <b>bold</b> and <a href = 'page.html'>a link</a>.</font></p>";
    page.truncate(bytes);
    return page;
}

// The page shown and drawn, the caret in its middle.
void showPage(qsizetype bytes)
{
    static QByteArray page;
    if (page.size() != bytes)
        page = oneLinePage(bytes);
    g_editor->SetSourceBytes(page);
    g_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    g_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(bytes / 2), 0L);
    QCoreApplication::processEvents();
    g_editor->viewport()->repaint();
}

void BM_LoadOneLinePage(benchmark::State &state)
{
    g_view->wrapLongLines(state.range(1) != 0);
    for (auto _ : state)
        showPage(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_TypedKeyInOneLinePage(benchmark::State &state)
{
    g_view->wrapLongLines(state.range(1) != 0);
    showPage(state.range(0));
    g_editor->setFocus();
    for (auto _ : state) {
        BenchKit::typeKey(g_editor);
        QCoreApplication::processEvents();
        g_editor->viewport()->repaint(); // the keystroke is seen when drawn
    }
}

constexpr qsizetype k100KB = 100 * 1024;
constexpr qsizetype k1MB = 1024 * 1024;
} // namespace

// Second argument: 0 unwrapped (the baseline), 1 wrapped.
BENCHMARK(BM_LoadOneLinePage)->ArgsProduct({{k100KB, k1MB}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypedKeyInOneLinePage)->ArgsProduct({{k100KB, k1MB}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    BenchKit::EditorProgram program(argc, argv);
    g_editor = program.editor();
    SourceView view(g_editor);
    g_view = &view;
    return BenchKit::runBenchmarks(argc, argv);
}
