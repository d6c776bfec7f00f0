#include "exports/ui/SqlHighlighter.h"

#include <QSet>

namespace orvix::ui {

namespace {

// What is still open at the end of a line.
enum State { Plain = 0, InComment = 1, InString = 2 };

const QSet<QString>& keywords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"ADD", "ALL", "ALTER", "AND", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "CAST", "COLLATE",
              "COMMIT", "CREATE", "CROSS", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END",
              "EXISTS", "FROM", "FULL", "GROUP", "HAVING", "IN", "INDEX", "INNER", "INSERT", "INTO", "IS", "JOIN",
              "KEY", "LEFT", "LIKE", "LIMIT", "NOT", "NULL", "OFFSET", "ON", "OR", "ORDER", "OUTER", "PRIMARY",
              "RIGHT", "ROLLBACK", "SELECT", "SET", "TABLE", "THEN", "TRANSACTION", "TRIGGER", "UNION", "UNIQUE",
              "UPDATE", "VALUES", "VIEW", "WHEN", "WHERE", "WITH", "AFTER", "BEFORE", "FOR", "EACH", "ROW",
              "REPLACE", "ESCAPE", "GLOB", "USING", "NATURAL", "EXCEPT", "INTERSECT", "IF", "VACUUM", "PRAGMA",
              "INTEGER", "VARCHAR", "CHAR", "FLOAT", "REAL", "TEXT", "DATE", "BOOLEAN", "TRUE", "FALSE"})
            set.insert(QLatin1String(w));
        return set;
    }();
    return words;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    m_keyword.setForeground(QColor(0, 0, 160));
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(QColor(160, 0, 0));
    m_comment.setForeground(QColor(0, 128, 0));
    m_comment.setFontItalic(true);
}

void SqlHighlighter::highlightBlock(const QString& text) {
    const int n = int(text.size());
    int pos = 0;
    int state = previousBlockState() < 0 ? Plain : previousBlockState();
    // A comment or a quoted text carried over from the line before.
    if (state == InComment) {
        const int end = int(text.indexOf(QLatin1String("*/")));
        if (end < 0) {
            setFormat(0, n, m_comment);
            setCurrentBlockState(InComment);
            return;
        }
        setFormat(0, end + 2, m_comment);
        pos = end + 2;
    } else if (state == InString) {
        int i = 0;
        for (;;) {
            const int quote = int(text.indexOf(QLatin1Char('\''), i));
            if (quote < 0) {
                setFormat(0, n, m_string);
                setCurrentBlockState(InString);
                return;
            }
            if (quote + 1 < n && text.at(quote + 1) == QLatin1Char('\'')) {
                i = quote + 2; // a doubled quote stays inside the text
                continue;
            }
            setFormat(0, quote + 1, m_string);
            pos = quote + 1;
            break;
        }
    }
    setCurrentBlockState(Plain);
    while (pos < n) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('-') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('-')) {
            setFormat(pos, n - pos, m_comment);
            return;
        }
        if (c == QLatin1Char('/') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('*')) {
            const int end = int(text.indexOf(QLatin1String("*/"), pos + 2));
            if (end < 0) {
                setFormat(pos, n - pos, m_comment);
                setCurrentBlockState(InComment);
                return;
            }
            setFormat(pos, end + 2 - pos, m_comment);
            pos = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int i = pos + 1;
            for (;;) {
                const int quote = int(text.indexOf(QLatin1Char('\''), i));
                if (quote < 0) {
                    setFormat(pos, n - pos, m_string);
                    setCurrentBlockState(InString);
                    return;
                }
                if (quote + 1 < n && text.at(quote + 1) == QLatin1Char('\'')) {
                    i = quote + 2;
                    continue;
                }
                setFormat(pos, quote + 1 - pos, m_string);
                pos = quote + 1;
                break;
            }
            continue;
        }
        if (isWordChar(c)) {
            int end = pos;
            while (end < n && isWordChar(text.at(end)))
                ++end;
            if (keywords().contains(text.mid(pos, end - pos).toUpper()))
                setFormat(pos, end - pos, m_keyword);
            pos = end;
            continue;
        }
        ++pos;
    }
}

} // namespace orvix::ui
