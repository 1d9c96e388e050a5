/*
 * Turns a predicate format string into a Predicate by recursive descent. parse() calls parseAnd(),
 * which collects terms, and parseTerm() either goes back to parseAnd() for a bracketed group or
 * reads key path, operator and value in that order. The methods share m_pos and m_nextArgument,
 * which only move forward, so a parser object serves a single parse. Errors leave through fail(),
 * which throws.
 */
#include "Platform/Store/PredicateParser.h"

#include "Platform/Store/StoreError.h"

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// Digits may continue a name but not begin one.
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

PredicateParser::PredicateParser(const QString& format, const QVariantList& arguments)
    : m_format(format)
    , m_arguments(arguments) {}

Predicate PredicateParser::parse() {
    Predicate predicate = parseAnd();
    skipSpaces();
    // parseAnd() stops quietly at text it can't continue with, so a stray ")" or a second term
    // without AND is caught here.
    if (!atEnd())
        fail("unexpected text");
    if (m_nextArgument < m_arguments.size())
        fail(QString::number(m_arguments.size() - m_nextArgument) +
             " argument(s) not used by any %@");
    return predicate;
}

Predicate PredicateParser::parseAnd() {
    QList<Predicate> terms{parseTerm()};
    for (;;) {
        skipSpaces();
        // mid() gives a shorter or empty string near the end, so this needs no bounds check.
        if (m_format.mid(m_pos, 2) == "&&") {
            m_pos += 2;
        } else if (peekWord("AND")) {
            m_pos += 3;
        } else {
            break;
        }
        terms.append(parseTerm());
    }
    // A single term is returned as it is, so brackets around one comparison add no AND node.
    return terms.size() == 1 ? terms.first() : Predicate::andPredicate(terms);
}

Predicate PredicateParser::parseTerm() {
    skipSpaces();
    if (!atEnd() && m_format.at(m_pos) == u'(') {
        ++m_pos;
        Predicate inner = parseAnd();
        skipSpaces();
        if (atEnd() || m_format.at(m_pos) != u')')
            fail("expected \")\"");
        ++m_pos;
        return inner;
    }
    bool any = false;
    // peekWord() only looks, so the position is moved by hand. It matches whole words: a key named
    // anyone is read as a key path.
    if (peekWord("ANY")) {
        m_pos += 3;
        any = true;
    }
    const QStringList keyPath = parseKeyPath();
    const Predicate::Operator op = parseOperator();
    const QVariant value = parseValue();
    return Predicate::comparison(keyPath, op, value, any);
}

QStringList PredicateParser::parseKeyPath() {
    QStringList parts;
    for (;;) {
        skipSpaces();
        const QString name = peekName();
        if (name.isEmpty())
            fail("expected a key path");
        static const QStringList reserved{"AND",   "ANY", "YES",  "NO",      "TRUE",
                                          "FALSE", "NIL", "NULL", "CONTAINS"};
        // Compared in upper case because keywords ignore case. This applies to each part of the
        // path, so a name such as "item.any" is refused too.
        if (reserved.contains(name.toUpper()))
            fail("expected a key path, found the keyword \"" + name + "\"");
        parts.append(name);
        m_pos += name.size();
        if (atEnd() || m_format.at(m_pos) != u'.')
            return parts;
        ++m_pos;
        // Checked before the loop skips spaces again, so "a. b" is an error and not the path a.b.
        if (atEnd() || !isNameStart(m_format.at(m_pos)))
            fail("expected a name after \".\"");
    }
}

Predicate::Operator PredicateParser::parseOperator() {
    skipSpaces();
    // The longer form goes first; otherwise the second "=" would be left over for parseValue().
    if (m_format.mid(m_pos, 2) == "==") {
        m_pos += 2;
        return Predicate::Operator::Equal;
    }
    if (!atEnd() && m_format.at(m_pos) == u'=') {
        ++m_pos;
        return Predicate::Operator::Equal;
    }
    if (peekWord("CONTAINS")) {
        m_pos += 8;
        // "[cd]" must follow the word directly, without a space.
        if (m_format.mid(m_pos, 4).compare("[cd]", Qt::CaseInsensitive) == 0) {
            m_pos += 4;
            return Predicate::Operator::ContainsFolded;
        }
        fail("only CONTAINS[cd] is supported");
    }
    fail("expected an operator (\"==\" or \"CONTAINS[cd]\")");
}

QVariant PredicateParser::parseValue() {
    skipSpaces();
    if (m_format.mid(m_pos, 2) == "%@") {
        // Tested before the position moves, so the error points at the placeholder.
        if (m_nextArgument >= m_arguments.size())
            fail("no argument left for %@");
        m_pos += 2;
        // Arguments are taken in the order of their placeholders, each once; parse() reports any
        // left over.
        return m_arguments.at(m_nextArgument++);
    }
    for (const char* word : {"YES", "TRUE"}) {
        if (peekWord(word)) {
            m_pos += qsizetype(qstrlen(word));
            return true;
        }
    }
    for (const char* word : {"NO", "FALSE"}) {
        if (peekWord(word)) {
            m_pos += qsizetype(qstrlen(word));
            return false;
        }
    }
    for (const char* word : {"nil", "NULL"}) {
        if (peekWord(word)) {
            m_pos += qsizetype(qstrlen(word));
            // An invalid QVariant is how nil is passed on.
            return QVariant();
        }
    }
    fail("expected a value (%@, YES, NO or nil)");
}

void PredicateParser::skipSpaces() {
    while (!atEnd() && m_format.at(m_pos).isSpace())
        ++m_pos;
}

bool PredicateParser::peekWord(const QString& word) const {
    if (m_format.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = m_pos + word.size();
    // The word must end here: "NO" is not found at the start of "NOTE", because "T" can continue a
    // name.
    return after >= m_format.size() || !isNamePart(m_format.at(after));
}

QString PredicateParser::peekName() const {
    if (atEnd() || !isNameStart(m_format.at(m_pos)))
        return {};
    qsizetype end = m_pos + 1;
    while (end < m_format.size() && isNamePart(m_format.at(end)))
        ++end;
    return m_format.mid(m_pos, end - m_pos);
}

void PredicateParser::fail(const QString& what) const {
    // Reports m_pos as it stands, so callers should fail before moving past the text they refuse.
    throw StoreError("Unable to parse the predicate \"" + m_format + "\": " + what +
                     " at position " + QString::number(m_pos) + ".");
}
