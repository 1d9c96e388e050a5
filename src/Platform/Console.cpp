/*
 * Encodes a line as UTF-8 and adds the newline first, so text and line end go out in one fwrite
 * before the flush.
 */
#include "Platform/Console.h"

#include <cstdio>

namespace {

void writeLine(std::FILE* stream, const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

namespace Console {

void line(const QString& text) {
    writeLine(stdout, text);
}
void warn(const QString& text) {
    writeLine(stderr, text);
}

} // namespace Console
