// Colours of the SQL editor: key words, quoted texts and comments. A comment
// or a quoted text may run over several lines; the state at a line's end
// carries it into the next one.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace orvix::ui {

class SqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit SqlHighlighter(QTextDocument* document);

    const QTextCharFormat& keywordFormat() const { return m_keyword; }
    const QTextCharFormat& stringFormat() const { return m_string; }
    const QTextCharFormat& commentFormat() const { return m_comment; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_comment;
};

} // namespace orvix::ui
