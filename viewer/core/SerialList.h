#pragma once
// The serial list "psx_serials.txt": game serial -> region, CD, size, disk,
// name and notes, TAB-separated.
#include <QString>
#include <QStringList>
#include <string>

namespace tilmo {

struct TSerialTable {
    QStringList Serials;     // keys, trimmed
    QStringList SerialInfo;  // values: fields 2 to 7, trimmed but for TABs
};

// Fills the table from the file's text (a missing or unreadable file gives
// an empty table, in silence). Lines are taken in the sorted order of the
// whole lines, without regard to case.
void LoadSerials(const std::string& fileName, TSerialTable& table);
void ParseSerials(const QString& text, TSerialTable& table);
// The value of a serial, empty when it has no record (case-insensitive).
QString SerialInfoOf(const TSerialTable& table, const QString& serial);
// Field n of s, counted from 0, fields separated by TABs; empty past the last.
QString TabField(const QString& s, int n);

}  // namespace tilmo
