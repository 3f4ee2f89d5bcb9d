#pragma once
// ImportSpec: the wrapper of one import/export specification, a row of
// MSysIMEXSpecs with its MSysIMEXColumns rows, in the product's process
// (creatable; default interface _ImportSpec, then IObject). Made by the
// ImportSpecs collection with the project, its DAO workspace and database
// and the import specification's name.
//
// Read and update (the same) read the row of the name (a text literal with
// its quotes doubled) into memory and load Columns; idle tears Columns down
// and keeps the settings. The gets answer what was read; FieldSeparator and
// TextQualifier raise -32749 unless FileFormat is 1 (delimited). Each set
// checks, writes the one column of the row (by the SpecID read) and only
// then holds the new value; the one-character settings refuse any other
// length with -32748 before writing.
//
// Failures: a mode outside 0 to 2 raises -32753; no row of the name DAO's
// no-current-record error; a Null yes/no or number column fails the
// opening; every member promotes with its context line, and a failed read
// or write closes its recordset first. Concurrency: the object library's
// thread.

#include "ImportSpecColumns.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

namespace kxac90 {

enum DateOrderConstants : int32_t {
    acDateOrderDMY = 0, acDateOrderDYM, acDateOrderMDY, acDateorderMYD, acDateOrderYDM, acDateOrderYMD,
};
constexpr const char* automationTypeName(DateOrderConstants) { return "DateOrderConstants"; }
enum FileFormatConstants : int32_t { acFileFormatDelimited = 1, acFileFormatFixedWidth = 2 };
constexpr const char* automationTypeName(FileFormatConstants) { return "FileFormatConstants"; }
enum FileTypeConstants : int32_t { acFileTypeANSI = 0, acFileTypePC8 = 1 };
constexpr const char* automationTypeName(FileTypeConstants) { return "FileTypeConstants"; }

struct _ImportSpec : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Application, com::IDispatch* Database,
                            const QString& Name) = 0;
    virtual void putName(const QString& Value) = 0;
    virtual QString getName() = 0;
    virtual QString DateDelimiter() = 0;
    virtual void putDateDelimiter(const QString& Value) = 0;
    virtual bool DateFourDigitYear() = 0;
    virtual void putDateFourDigitYear(bool Value) = 0;
    virtual bool DateLeadingZeros() = 0;
    virtual void putDateLeadingZeros(bool Value) = 0;
    virtual DateOrderConstants DateOrder() = 0;
    virtual void putDateOrder(DateOrderConstants Value) = 0;
    virtual QString DecimalSymbol() = 0;
    virtual void putDecimalSymbol(const QString& Value) = 0;
    virtual QString FieldSeparator() = 0;
    virtual void putFieldSeparator(const QString& Value) = 0;
    virtual FileFormatConstants FileFormat() = 0;
    virtual void putFileFormat(FileFormatConstants Value) = 0;
    virtual FileTypeConstants FileType() = 0;
    virtual void putFileType(FileTypeConstants Value) = 0;
    virtual int32_t StartRow() = 0;
    virtual void putStartRow(int32_t Value) = 0;
    virtual QString TextQualifier() = 0;
    virtual void putTextQualifier(const QString& Value) = 0;
    virtual QString TimeDelimiter() = 0;
    virtual void putTimeDelimiter(const QString& Value) = 0;
    virtual com::ComPtr<_ImportSpecColumns> Columns() = 0;
};

class ImportSpec : public com::DispatchObject<ImportSpec, _ImportSpec, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, com::IDispatch* Application, com::IDispatch* Database,
                    const QString& Name) override;
    void putName(const QString& Value) override;
    QString getName() override;
    QString DateDelimiter() override;
    void putDateDelimiter(const QString& Value) override;
    bool DateFourDigitYear() override;
    void putDateFourDigitYear(bool Value) override;
    bool DateLeadingZeros() override;
    void putDateLeadingZeros(bool Value) override;
    DateOrderConstants DateOrder() override;
    void putDateOrder(DateOrderConstants Value) override;
    QString DecimalSymbol() override;
    void putDecimalSymbol(const QString& Value) override;
    QString FieldSeparator() override;
    void putFieldSeparator(const QString& Value) override;
    FileFormatConstants FileFormat() override;
    void putFileFormat(FileFormatConstants Value) override;
    FileTypeConstants FileType() override;
    void putFileType(FileTypeConstants Value) override;
    int32_t StartRow() override;
    void putStartRow(int32_t Value) override;
    QString TextQualifier() override;
    void putTextQualifier(const QString& Value) override;
    QString TimeDelimiter() override;
    void putTimeDelimiter(const QString& Value) override;
    com::ComPtr<_ImportSpecColumns> Columns() override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override {}
    void Dispose() override;

    kxdrv::ModeConstants mode() const { return m_mode; }
    // How many times the row was read (for tests of the mode changes).
    int reads() const { return m_reads; }

private:
    void setMode(kxdrv::ModeConstants mode);
    void setValue(const QString& column, const com::Variant& value);
    // A one-character setting: checked, written, held.
    void putCharacter(const char16_t* property, const QString& column, const QString& value, QString& held);

    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<com::IDispatch> m_application;
    com::ComPtr<com::IDispatch> m_database;
    QString m_name;
    QString m_dateDelimiter;
    bool m_dateFourDigitYear = false;
    bool m_dateLeadingZeros = false;
    int32_t m_dateOrder = 0;
    QString m_decimalSymbol;
    QString m_fieldSeparator;
    int32_t m_fileFormat = 0;
    int32_t m_fileType = 0;
    int32_t m_startRow = 0;
    QString m_textQualifier;
    QString m_timeDelimiter;
    int32_t m_specId = 0;
    com::ComPtr<ImportSpecColumns> m_columns;
    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
    int m_reads = 0;
};

}  // namespace kxac90
