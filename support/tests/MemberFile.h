#pragma once
// A file that is not a zkcom::File: each member is the wrapped File's own.
// The record readers and writers buffer a zkcom::File's bytes but take any
// other file value by value through its members, so a file wrapped here
// runs their general path, the one their buffered path is compared with.

#include <support/File.h>

#include <com/DispatchObject.h>

#include <utility>

namespace zktest {

class MemberFile : public com::DispatchObject<MemberFile, zkcom::IFile> {
public:
    explicit MemberFile(com::ComPtr<zkcom::File> file) : m_file(std::move(file)) {}
    static const com::InterfaceDescription& dispatchTable() { return zkcom::File::dispatchTable(); }

    int32_t Checksum() override { return m_file->Checksum(); }
    void PutPackedInteger(int16_t& value) override { m_file->PutPackedInteger(value); }
    void PutPackedLong(int32_t& value) override { m_file->PutPackedLong(value); }
    void Commit() override { m_file->Commit(); }
    bool GetBoolean() override { return m_file->GetBoolean(); }
    double GetDouble() override { return m_file->GetDouble(); }
    int16_t GetInteger() override { return m_file->GetInteger(); }
    bool GetLine(QString& line) override { return m_file->GetLine(line); }
    int32_t GetLong() override { return m_file->GetLong(); }
    int16_t GetPackedInteger() override { return m_file->GetPackedInteger(); }
    int32_t GetPackedLong() override { return m_file->GetPackedLong(); }
    QString GetString() override { return m_file->GetString(); }
    int32_t Position() override { return m_file->Position(); }
    void PutBoolean(bool& value) override { m_file->PutBoolean(value); }
    void PutDouble(double& value) override { m_file->PutDouble(value); }
    void PutInteger(int16_t& value) override { m_file->PutInteger(value); }
    void PutLine(QString& line) override { m_file->PutLine(line); }
    void PutLong(int32_t& value) override { m_file->PutLong(value); }
    void PutString(QString& value) override { m_file->PutString(value); }
    void Seek(int32_t position) override { m_file->Seek(position); }
    void SeekRelative(int32_t offset) override { m_file->SeekRelative(offset); }
    zkcom::FileModeConstants Mode() override { return m_file->Mode(); }
    void putMode(zkcom::FileModeConstants mode) override { m_file->putMode(mode); }
    QString Path() override { return m_file->Path(); }
    void putPath(const QString& path) override { m_file->putPath(path); }
    QString Folder() override { return m_file->Folder(); }
    QString Name() override { return m_file->Name(); }
    void putName(const QString& name) override { m_file->putName(name); }
    QString Type() override { return m_file->Type(); }
    void putType(const QString& type) override { m_file->putType(type); }
    QString Format() override { return m_file->Format(); }
    void putFormat(const QString& format) override { m_file->putFormat(format); }
    bool IsUpdatable() override { return m_file->IsUpdatable(); }
    int32_t Size() override { return m_file->Size(); }
    bool Exists() override { return m_file->Exists(); }
    zkcom::FileAttrConstants Flags() override { return m_file->Flags(); }
    void putFlags(zkcom::FileAttrConstants flags) override { m_file->putFlags(flags); }
    void Delete() override { m_file->Delete(); }
    com::Date CreationTime() override { return m_file->CreationTime(); }
    com::Date LastAccessTime() override { return m_file->LastAccessTime(); }
    com::Date LastWriteTime() override { return m_file->LastWriteTime(); }
    uint8_t GetByte() override { return m_file->GetByte(); }
    void PutByte(uint8_t& value) override { m_file->PutByte(value); }
    void PutSingle(float& value) override { m_file->PutSingle(value); }
    float GetSingle() override { return m_file->GetSingle(); }

private:
    com::ComPtr<zkcom::File> m_file;
};

}  // namespace zktest
