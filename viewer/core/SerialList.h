#pragma once
// The serial list "psx_serials.txt": game serial -> region, CD, size, disk,
// name and notes, TAB-separated.
#include <QHash>
#include <QString>
#include <QStringList>
#include <string>

namespace tilmo {

// The records of the list, in the file's order, and the index by which a
// serial finds its record.
struct TSerialTable {
    QStringList Serials;     // keys, trimmed
    QStringList SerialInfo;  // values: fields 2 to 7, trimmed but for TABs
    // Each key's case folding -> the record that a scan of the records in
    // the sorted order of their whole lines (without regard to case,
    // CaselessOrder) finds first for that key, compared without regard to
    // case as Qt compares: of several records of one serial, in any case,
    // the one whose line sorts first.
    QHash<QString, qsizetype> Index;
};

// Replaces the table by the list's records (a missing or unreadable file
// gives an empty table, in silence).
void LoadSerials(const std::string& fileName, TSerialTable& table);
void ParseSerials(const QString& text, TSerialTable& table);
// The value of a serial, empty when it has no record (case-insensitive).
QString SerialInfoOf(const TSerialTable& table, const QString& serial);
// Field n of s, counted from 0, fields separated by TABs; empty past the last.
QString TabField(const QString& s, int n);

}  // namespace tilmo
