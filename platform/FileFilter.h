#pragma once
// The filter text of the programs' file dialogs, "Description|pattern;pattern|...",
// as the name filters that Qt's file dialog takes.
#include <QString>
#include <QStringList>

namespace plat {

// "A|*.a;*.b|All|*.*" -> {"A (*.a *.b)", "All (*)"}: one name filter a pair,
// in order, so that index i + 1 stays the 1-based filter index. "*.*" means
// every file, as it does in these filter texts; a pair without patterns
// takes "*"; a description left without its pattern is dropped.
QStringList FilterToNameFilters(const QString& filter);

// The description of a name filter as the dialog shows it ("A (*.a *.b)" -> "A").
QString NameFilterDescription(const QString& nameFilter);

// 1-based index of a name filter as the dialog reports it (in full or as
// its shown description); 0 when it is not one of filters.
int NameFilterIndex(const QStringList& filters, const QString& selected);

}  // namespace plat
