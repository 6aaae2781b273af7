// A program for the leak check of the sanitizer build: `fonts` draws text
// offscreen, which makes the font libraries keep their caches for the
// process's life (leaks that are theirs, suppressed by tests/lsan.supp);
// `own` leaks a block from a function of its own, which the suppressions
// must leave fatal.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {

// Kept out of line, so that its frame names this program in the report.
[[gnu::noinline]] void leakABlock()
{
    auto *block = new char[4096];
    std::memset(block, 'k', 4096);
    std::printf("leaked a block at %p\n", static_cast<void *>(block));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "own") == 0) {
        leakABlock();
        return 0;
    }
    QGuiApplication app(argc, argv);
    QImage image(200, 50, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const QString &family : QFontDatabase::families().mid(0, 20)) {
        painter.setFont(QFont(family, 12));
        painter.drawText(5, 30, QStringLiteral("Kestrune %1").arg(family));
    }
    painter.end();
    std::printf("drew %d families\n", int(QFontDatabase::families().size()));
    return 0;
}
