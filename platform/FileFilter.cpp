/*
 * Turns pipe-separated filter text into Qt name filters and maps a filter the dialog reports back
 * to its 1-based position. FilterToNameFilters appends " (patterns)" to each description;
 * NameFilterDescription cuts that same ending off, and NameFilterIndex relies on it, so the format
 * must change in both places together.
 */
#include "platform/FileFilter.h"

namespace plat {

QStringList FilterToNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The i + 1 bound leaves out a last description that has no pattern part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
            const QString t = p.trimmed();
            if (t.isEmpty())
                continue;
            patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

QString NameFilterDescription(const QString& nameFilter)
{
    // The filters made above always end in " (patterns)"; descriptions may hold
    // parentheses of their own ("RAW (5-bit values, 512 bytes)").
    const qsizetype open = nameFilter.lastIndexOf(QStringLiteral(" ("));
    if (open < 0 || !nameFilter.endsWith(QLatin1Char(')')))
        return nameFilter;
    return nameFilter.left(open);
}

int NameFilterIndex(const QStringList& filters, const QString& selected)
{
    const qsizetype full = filters.indexOf(selected);
    if (full >= 0)
        return static_cast<int>(full) + 1;
    // Whitespace is evened out on both sides; of filters with equal descriptions the first wins.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (NameFilterDescription(filters[i]).simplified() == selected.simplified())
            return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace plat
