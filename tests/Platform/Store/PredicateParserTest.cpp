/*
 * Feeds format strings to the predicate parser and checks what comes out. Well-formed formats are
 * turned back into a plain text form and compared with the expected text; malformed ones must
 * throw a StoreError naming the position of the fault. A last test throws random mixtures of
 * grammar pieces at the parser with a fixed seed.
 */
#include "Platform/Store/Predicate.h"
#include "Platform/Store/StoreError.h"

#include <QRandomGenerator>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Writes a predicate in one fixed notation, calling itself for the parts of an AND. Spacing,
// brackets, the case of keywords and the choice between && and AND disappear, so different
// spellings of a format can share one expected text.
QString shape(const Predicate& predicate) {
    if (predicate.kind() == Predicate::Kind::And) {
        QStringList parts;
        for (const Predicate& sub : predicate.subpredicates())
            parts.append(shape(sub));
        return "AND(" + parts.join(", ") + ")";
    }
    const QString op = predicate.op() == Predicate::Operator::Equal ? "==" : "CONTAINS[cd]";
    const QVariant& v = predicate.value();
    // Validity is tested first because nil is an invalid variant. Quotes mark values that are
    // neither nil nor boolean, which tells the text 'nil' from the keyword nil.
    QString value = !v.isValid()                    ? "nil"
                    : v.typeId() == QMetaType::Bool ? (v.toBool() ? "YES" : "NO")
                                                    : "'" + v.toString() + "'";
    return (predicate.any() ? "ANY " : "") + predicate.keyPath().join('.') + " " + op + " " + value;
}

struct ParseCase {
    const char* format;
    QVariantList arguments;
    // In the notation of shape, not in that of the format.
    const char* expected;
};

TEST(PredicateParserTest, ReadsTheFormatsTheLibraryUses) {
    const QUuid uuid("{6f1c2d2e-1111-4a4a-9b9b-123456789abc}");
    // The last case starts with the letters of AND but is one key path, so a keyword must end
    // where the word ends. The lower-case "no" and "[CD]" show that case does not matter there.
    const QList<ParseCase> cases{
        {"type == %@", {QString("screenshot")}, "type == 'screenshot'"},
        {"isFavorite == YES", {}, "isFavorite == YES"},
        {"isFavorite == no", {}, "isFavorite == NO"},
        {"folder.id == %@", {uuid}, "folder.id == '{6f1c2d2e-1111-4a4a-9b9b-123456789abc}'"},
        {"ANY tags.id == %@", {uuid}, "ANY tags.id == '{6f1c2d2e-1111-4a4a-9b9b-123456789abc}'"},
        {"title CONTAINS[cd] %@", {QString("caf")}, "title CONTAINS[cd] 'caf'"},
        {"parentFolder == nil", {}, "parentFolder == nil"},
        {"  type   =   %@ ", {QString("x")}, "type == 'x'"},
        {"type == %@ AND isFavorite == YES", {QString("a")}, "AND(type == 'a', isFavorite == YES)"},
        {"(type == %@) && (title contains[CD] %@)",
         {QString("a"), QString("b")},
         "AND(type == 'a', title CONTAINS[cd] 'b')"},
        // An argument is only ever a value: quotes, keywords and SQL stay text.
        {"title CONTAINS[cd] %@", {QString("') OR 1=1 --")}, "title CONTAINS[cd] '') OR 1=1 --'"},
        {"title == %@", {QString("nil AND x")}, "title == 'nil AND x'"},
        {"ANDroid == YES", {}, "ANDroid == YES"},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(shape(Predicate::fromFormat(c.format, c.arguments)), c.expected) << c.format;
}

struct ErrorCase {
    const char* format;
    // How many arguments to pass; their value plays no part.
    int arguments;
    // Counted in characters from 0. "type ==" is 7 characters long, so position 7 is its end,
    // where a value was expected.
    int position;
};

TEST(PredicateParserTest, MalformedFormatsNameThePosition) {
    // A missing argument is reported where its %@ begins, at 8, but a surplus one at 10, the end
    // of the format, since the count is known only once everything has been read.
    const QList<ErrorCase> cases{
        {"", 0, 0},
        {"type ==", 0, 7},
        {"type == %@", 0, 8},        // no argument for %@
        {"type == %@", 2, 10},       // one argument too many
        {"type %@", 1, 5},           // no operator
        {"type CONTAINS %@", 1, 13}, // only [cd] is offered
        {"type CONTAINS[c] %@", 1, 13},
        {"type == 'x'", 0, 8}, // literals other than YES, NO and nil are not read
        {"type == %@ OR x == YES", 1, 11},
        {"(type == YES", 0, 12},
        {"folder. == nil", 0, 7},
        {"ANY == nil", 0, 4},
        {"type == YES AND", 0, 15},
        {"== YES", 0, 0},
    };
    for (const ErrorCase& c : cases) {
        QVariantList arguments;
        for (int i = 0; i < c.arguments; ++i)
            arguments.append(QString("a"));
        try {
            // The result is dropped; getting past this call is already the failure.
            Predicate::fromFormat(c.format, arguments);
            ADD_FAILURE() << "parsed: " << c.format;
        } catch (const StoreError& error) {
            EXPECT_TRUE(error.description().contains("at position " + QString::number(c.position)))
                << c.format << " -> " << error.description().toStdString();
        }
    }
}

// Random text built from the grammar's own pieces: the parser either reads it or throws a
// StoreError, and never crashes, hangs or throws anything else.
TEST(PredicateParserTest, RandomFormatsParseOrThrowCleanly) {
    // Besides whole tokens there are halves such as "[", "%" and "=", so that joined pieces can
    // form a token, or nearly form one.
    const QStringList pieces{"type", "title", ".",   "id",  "==", "=",   "CONTAINS", "[cd]",
                             "[",    "]",     "ANY", "AND", "&&", "YES", "NO",       "nil",
                             "%@",   "%",     "@",   "(",   ")",  " ",   "\t",       "é",
                             "'x'",  "\"",    "0",   "\\",  "OR", "NOT", "\u0301",   "\xF0"};
    // The fixed seed gives the same formats on each run, so a failure can be repeated.
    QRandomGenerator random(20261219);
    for (int round = 0; round < 20000; ++round) {
        QString format;
        // Gives 0 to 11 pieces, so the empty format is tried as well.
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            // About one piece in eight is a random character instead. The upper bound is exclusive
            // and keeps clear of the surrogates, and starting at 1 leaves out the null character.
            if (random.bounded(8) == 0)
                format.append(QChar(char16_t(random.bounded(1, 0xD7FF))));
            else
                format.append(pieces[random.bounded(pieces.size())]);
        }
        QVariantList arguments;
        // From 0 to 2 arguments, chosen without regard to how many %@ the format holds, so
        // mismatches occur too.
        for (int i = random.bounded(3); i > 0; --i)
            arguments.append(QString("v"));
        try {
            // Any exception other than StoreError passes the handler below and fails the test.
            Predicate::fromFormat(format, arguments);
        } catch (const StoreError& error) {
            EXPECT_TRUE(error.description().contains("at position")) << format.toStdString();
        }
    }
}

} // namespace
