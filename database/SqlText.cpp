#include "database/SqlText.h"

namespace zv::db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Length of quoted text or a comment starting at i, 0 when none starts there.
int skipLength(const QString& s, int i)
{
    const QChar c = s[i];
    const int n = s.size();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        int j = s.indexOf(QLatin1Char('\n'), i);
        return (j < 0 ? n : j) - i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        int j = s.indexOf(QLatin1String("*/"), i + 2);
        return (j < 0 ? n : j + 2) - i;
    }
    return 0;
}

} // namespace

ParsedSql parseNamedParameters(const QString& sql)
{
    ParsedSql result;
    result.sql.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n;) {
        if (const int skip = skipLength(sql, i)) {
            result.sql += QStringView(sql).mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int index = result.names.indexOf(name);
            if (index < 0) {
                index = static_cast<int>(result.names.size());
                result.names.append(name);
            }
            result.positions.append(index);
            result.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        if (c == QLatin1Char('?')) {
            // A bare marker has no name; give it its position as name.
            const QString name = QString::number(result.positions.size() + 1);
            result.names.append(name);
            result.positions.append(static_cast<int>(result.names.size() - 1));
        }
        result.sql += c;
        ++i;
    }
    return result;
}

namespace {

// The statement without the comments and blanks in front of it.
QString withoutLeadingComments(const QString& s)
{
    int i = 0;
    for (;;) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('/'))) {
            const int skip = skipLength(s, i);
            if (skip) {
                i += skip;
                continue;
            }
        }
        break;
    }
    return s.mid(i).trimmed();
}

} // namespace

QStringList splitScript(const QString& script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    auto flush = [&] {
        const QString stmt = withoutLeadingComments(current);
        current.clear();
        if (stmt.isEmpty())
            return;
        // SET TERM <new><old>
        static const QString setTerm = QStringLiteral("SET TERM");
        if (stmt.startsWith(setTerm, Qt::CaseInsensitive)) {
            terminator = stmt.mid(setTerm.size()).trimmed();
            return;
        }
        statements.append(stmt);
    };
    while (i < n) {
        if (const int skip = skipLength(script, i)) {
            current += QStringView(script).mid(i, skip);
            i += skip;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            i += static_cast<int>(terminator.size());
            flush();
            continue;
        }
        current += script[i];
        ++i;
    }
    flush();
    return statements;
}

} // namespace zv::db
