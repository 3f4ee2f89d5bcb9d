// The project file of Project (Project.h): the two-stage load, the full
// save through a side file, and the rewrite of the data section after a
// search.
//
// Layout after the record format's header (magic, checksum, Type
// "Project", Format "4.0"): DataOffset (Long), HeaderFlags (Long),
// PlatformName, Parameters, Description (Strings), then at DataOffset the
// data section: a packed count of strings and the strings, a packed count
// of collections and their records.

#include "Project.h"

#include "../Object.h"
#include "../problems/DocumentProblems.h"
#include "ObjectCache.h"
#include "ObjectCacheStrings.h"
#include "Collections.h"
#include "ProjectHost.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

const QString kFileType = QStringLiteral("Project");
const QString kFileFormat = QStringLiteral("4.0");

bool supportsFormat(const QString& format) { return format == kFileFormat; }

void logFileProblem(com::ComPtr<IProblem> problem)
{
    bool retry = false;
    zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Project"), QStringLiteral("Load"),
                          false, retry);
}

// The stored header of a project file.
struct StoredHeader {
    QString type;
    QString format;
    int32_t headerFlags = 0;
    QString platformName;
    QString parameters;
    QString description;
};

// Writes a whole project file: header fields from `header`, the data
// section from `writeData`, DataOffset patched last.
template <class F>
void writeFile(zkcom::File* file, const StoredHeader& header, F&& writeData)
{
    file->putType(header.type);
    file->putFormat(header.format);
    file->putMode(zkcom::zkFileModeWrite);
    const int32_t offsetAt = file->Position();
    int32_t placeholder = 0;
    file->PutLong(placeholder);
    int32_t flags = header.headerFlags;
    QString platform = header.platformName, parameters = header.parameters, description = header.description;
    file->PutLong(flags);
    file->PutString(platform);
    file->PutString(parameters);
    file->PutString(description);
    int32_t dataOffset = file->Position();
    writeData();
    file->Seek(offsetAt);
    file->PutLong(dataOffset);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
}

}  // namespace

void Project::setFileIdle()
{
    try {
        m_file->putMode(zkcom::zkFileModeIdle);
    } catch (const com::Error&) {
        // The error being handled is the one to report.
    }
}

bool Project::load(bool headerOnly)
{
    if (!m_file || m_dataLoaded || (headerOnly && m_headerLoaded)) return true;
    const QString path = m_file->Path();
    if (!m_file->Exists()) {
        auto problem = make<prbVerifyFileExists>();
        problem->Initialize(path, kFileType);
        logFileProblem(problem);
        return false;
    }
    try {
        bool result = false;
        m_file->putMode(zkcom::zkFileModeRead);
        if (m_file->Type().compare(kFileType, Qt::CaseInsensitive) != 0) {
            auto problem = make<prbVerifyFileType>();
            problem->Initialize(path, kFileType);
            logFileProblem(problem);
        } else if (!supportsFormat(m_file->Format())) {
            auto problem = make<prbVerifyFileFormat>();
            problem->Initialize(path, m_file->Type(), m_file->Format());
            logFileProblem(problem);
        } else {
            const int32_t dataOffset = m_file->GetLong();
            if (dataOffset < m_file->Position() || dataOffset > m_file->Size()) throw com::vbError(9);
            if (!m_headerLoaded) loadHeader();
            m_file->Seek(dataOffset);
            if (!m_dataLoaded && !headerOnly) loadData();
            result = true;
        }
        m_file->putMode(zkcom::zkFileModeIdle);
        return result;
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, u"Project", u"Load", zkhandler::LineOf(e, __LINE__));
        setFileIdle();
        zkhandler::PromoteCaptured(captured);
        return false;
    }
}

void Project::loadHeader()
{
    const QString format = m_file->Format();
    if (format != kFileFormat) zkhandler::RaiseInvalidCaseSelector(format);
    m_headerFlags = m_file->GetLong();
    m_platformName = m_file->GetString();
    m_parameters = m_file->GetString();
    m_description = m_file->GetString();
    m_headerLoaded = true;
}

void Project::loadData()
{
    if (!m_collections) zkhandler::RaiseInvalidState();  // torn down
    const int32_t count = m_file->GetPackedLong();
    // Every string takes at least one byte.
    if (count < 0 || count > int64_t(m_file->Size()) - m_file->Position()) throw com::vbError(9);
    QStringList strings;
    strings.reserve(count);
    for (int32_t i = 0; i < count; ++i) strings.push_back(m_file->GetString());
    m_collections->Load(this, m_file.get(), strings);
    m_dataLoaded = true;
}

void Project::saveData(zkcom::IFile* file)
{
    if (!m_collections) zkhandler::RaiseInvalidState();  // torn down
    // The caches' strings by their ItemIDs of the value dictionary: each
    // text is sorted and written once, and no reference is taken there.
    // The section's values are gathered and reach the file in large pieces.
    ObjectCacheStrings table(ValueDictionary());
    m_collections->AddToNameSpace(table);
    zkcom::RecordWriter out(file);
    table.Write(out);
    m_collections->Save(out, table);
    out.Flush();
}

void Project::writeWhole()
{
    try {
        const StoredHeader header{kFileType, kFileFormat, m_headerFlags, m_platformName, m_parameters,
                                  m_description};
        writeFile(m_file.get(), header, [&] { saveData(m_file.get()); });
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, u"Project", u"Save", zkhandler::LineOf(e, __LINE__));
        setFileIdle();
        zkhandler::PromoteCaptured(captured);
    }
}

void Project::Save()
{
    zkhandler::guard(u"Project", u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!m_isDirty && !m_cacheChanged) return;
        // Nothing stored may be lost by the rewrite; a refused file is
        // logged and the save goes on with what is in memory.
        if (m_file->Exists()) KX_CALL(load(false));
        KX_CALL(writeWhole());
        m_isDirty = false;
        m_cacheChanged = false;
        ProjectHost::OnProjectChanged(m_name, m_name);
        ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
    });
}

// The header as the file on disk holds it, when the file still has a
// readable project header (type, format, checksum).
bool Project::storedHeaderReadable(int32_t& dataOffset)
{
    m_file->putMode(zkcom::zkFileModeRead);
    const bool readable = m_file->Type().compare(kFileType, Qt::CaseInsensitive) == 0 &&
                          supportsFormat(m_file->Format());
    if (readable) dataOffset = m_file->GetLong();
    return readable;
}

// The data section after a search: written into a side file behind the
// stored header (re-encoded from the values read from disk, so a header
// change in memory stays unsaved), then swapped in. A file without a
// readable header is written whole from memory when the header is in
// memory.
void Project::rewriteData()
{
    try {
        StoredHeader stored;
        int32_t dataOffset = 0;
        const bool readable = storedHeaderReadable(dataOffset);
        if (readable) {
            stored.type = m_file->Type();
            stored.format = m_file->Format();
            stored.headerFlags = m_file->GetLong();
            stored.platformName = m_file->GetString();
            stored.parameters = m_file->GetString();
            stored.description = m_file->GetString();
        }
        m_file->putMode(zkcom::zkFileModeIdle);
        if (readable) {
            writeFile(m_file.get(), stored, [&] { saveData(m_file.get()); });
        } else if (m_headerLoaded) {
            writeWhole();
            m_isDirty = false;
        } else {
            zkhandler::RaiseInvalidState();
        }
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, u"Project", u"SaveDataOnly", zkhandler::LineOf(e, __LINE__));
        setFileIdle();
        zkhandler::PromoteCaptured(captured);
    }
}

void Project::SaveDataOnly()
{
    zkhandler::guard(u"Project", u"SaveDataOnly", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!m_isDirty && !m_cacheChanged) return;
        if (m_file->Exists()) {
            if (m_cacheChanged) {
                KX_CALL(load(true));
                KX_CALL(rewriteData());
            }
        } else {
            KX_CALL(writeWhole());
            m_isDirty = false;
        }
        m_cacheChanged = false;
        ProjectHost::OnProjectChanged(m_name, m_name);
        ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
    });
}

}  // namespace kxlib
