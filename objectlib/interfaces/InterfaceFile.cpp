// Interface: the interface document file. Layout, after the record file's
// own header (type "Interface", format "4.0"):
//
//   DataOffset (Long), HeaderFlags (Long), packed GUID (String),
//   Version (PackedLong, bit 2), Description (bit 4), the publisher texts
//   PublisherName .. CopyrightNotice (bits 8 .. 512), Notes (bit 1024),
//   PasswordHash (Long, bit 2048)
//   -- data section, at DataOffset --
//   string count, the string table (every text once, ascending by UTF-16
//   code units), class count, class records (each with its properties).
//
// Bit 1 of HeaderFlags marks a component interface. A publisher text equal
// to its default (without regard to case) is not stored; one missing reads
// as the default of the reading moment. Class and property records refer
// to texts by their index in the string table.
//
// A file comes from outside: every count is checked against the bytes left
// and every index against the table before anything is allocated or read;
// a bad file fails its load with error 9.
#include "Interface.h"

#include "Class.h"
#include "Properties.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../problems/DocumentProblems.h"
#include "../documents/ObjectTypes.h"
#include "../basics/UtilityGuids.h"

#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

const QString kFileType = u"Interface"_s;
const QString kFileFormat = u"4.0"_s;

enum HeaderBits : int32_t {
    kHeaderComponent = 1,
    kHeaderVersion = 2,
    kHeaderPasswordHash = 2048,
    kHeaderKnownBits = 0xFFF,
};

// The header bit of each text, in file order (Description first).
constexpr int32_t kTextBits[Interface::kTextCount] = {4, 8, 16, 32, 64, 128, 256, 512, 1024};

enum ClassBits : int32_t { kClassDescription = 1, kClassIdentifier = 2, kClassNotes = 4 };

enum PropertyBits : uint32_t {
    kPropLimitations = 0x8,
    kPropDataType = 0x10,
    kPropDescription = 0x20,
    kPropBenignErrors = 0x40,
    kPropCountScript = 0x80,
    kPropReadScript = 0x100,
    kPropWriteScript = 0x200,
    kPropNotes = 0x400,
    kPropIgnoredChars = 0x8000,
    kPropPresenceBits = 0x87F8,
};

// The smallest records: a class is a Long and two PackedLongs, a property
// a Long and one PackedLong, a string or packed number one byte.
constexpr int64_t kMinClassBytes = 6;
constexpr int64_t kMinPropertyBytes = 5;
constexpr int64_t kMinRecordBytes = 1;

void putLong(zkcom::IFile* f, int32_t value)
{
    f->PutLong(value);
}

void putPacked(zkcom::IFile* f, int32_t value)
{
    f->PutPackedLong(value);
}

void putText(zkcom::IFile* f, QString value)
{
    f->PutString(value);
}

// A count read from the file that the bytes left can hold.
int32_t readCount(zkcom::IFile* f, int64_t minBytesEach)
{
    const int32_t count = f->GetPackedLong();
    const int64_t left = static_cast<int64_t>(f->Size()) - f->Position();
    if (count < 0 || count * minBytesEach > left) throw com::vbError(9);
    return count;
}

QString readIndexed(zkcom::IFile* f, const QStringList& table)
{
    const int32_t index = f->GetPackedLong();
    if (index < 0 || index >= table.size()) throw com::vbError(9);
    return table.at(index);
}

// The 0-based position of a text in the string table.
int32_t indexOf(zkcom::IDictionary* names, const QString& text)
{
    return names->Index(names->Find(com::Variant(text)));
}

void writeProperty(zkcom::IFile* f, zkcom::IDictionary* names, const Property::Stored& p)
{
    uint32_t flags = p.flags & ~static_cast<uint32_t>(kPropPresenceBits);
    const struct {
        bool present;
        uint32_t bit;
    } presence[] = {
        {!p.limitations.isEmpty(), kPropLimitations}, {p.dataType != 0, kPropDataType},
        {!p.description.isEmpty(), kPropDescription}, {!p.benignErrors.empty(), kPropBenignErrors},
        {!p.countScript.isEmpty(), kPropCountScript}, {!p.readScript.isEmpty(), kPropReadScript},
        {!p.writeScript.isEmpty(), kPropWriteScript}, {!p.notes.isEmpty(), kPropNotes},
        {!p.ignoredChars.isEmpty(), kPropIgnoredChars},
    };
    for (const auto& b : presence)
        if (b.present) flags |= b.bit;
    putLong(f, static_cast<int32_t>(flags));
    putPacked(f, indexOf(names, p.name));
    if (flags & kPropDataType) putPacked(f, p.dataType);
    if (flags & kPropDescription) putPacked(f, indexOf(names, p.description));
    if (flags & kPropCountScript) putPacked(f, indexOf(names, p.countScript));
    if (flags & kPropReadScript) putPacked(f, indexOf(names, p.readScript));
    if (flags & kPropWriteScript) putPacked(f, indexOf(names, p.writeScript));
    if (flags & kPropLimitations) putPacked(f, indexOf(names, p.limitations));
    if (flags & kPropNotes) putPacked(f, indexOf(names, p.notes));
    if (flags & kPropBenignErrors) {
        putPacked(f, static_cast<int32_t>(p.benignErrors.size()));
        for (int32_t n : p.benignErrors) putLong(f, n);
    }
    if (flags & kPropIgnoredChars) putPacked(f, indexOf(names, p.ignoredChars));
}

Property::Stored readProperty(zkcom::IFile* f, const QStringList& table)
{
    Property::Stored p;
    p.flags = static_cast<uint32_t>(f->GetLong());
    p.name = readIndexed(f, table);
    p.dataType = 0;
    if (p.flags & kPropDataType) p.dataType = f->GetPackedLong();
    if (p.flags & kPropDescription) p.description = readIndexed(f, table);
    if (p.flags & kPropCountScript) p.countScript = readIndexed(f, table);
    if (p.flags & kPropReadScript) p.readScript = readIndexed(f, table);
    if (p.flags & kPropWriteScript) p.writeScript = readIndexed(f, table);
    if (p.flags & kPropLimitations) p.limitations = readIndexed(f, table);
    if (p.flags & kPropNotes) p.notes = readIndexed(f, table);
    if (p.flags & kPropBenignErrors) {
        const int32_t count = readCount(f, 4);
        p.benignErrors.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) p.benignErrors.push_back(f->GetLong());
    }
    if (p.flags & kPropIgnoredChars) p.ignoredChars = readIndexed(f, table);
    return p;
}

}  // namespace

// ---- writing --------------------------------------------------------------------

void Interface::Save()
{
    zkhandler::guard(u"Interface", u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!m_headerDirty && !m_dataDirty) return;
        ++m_version;
        if (m_file->Exists()) KX_CALL(Load(false));
        try {
            m_file->putType(kFileType);
            m_file->putFormat(kFileFormat);
            m_file->putMode(zkcom::zkFileModeWrite);
            const int32_t offsetAt = m_file->Position();
            putLong(m_file.get(), 0);
            SaveHeader();
            const int32_t dataOffset = m_file->Position();
            SaveData();
            m_file->Seek(offsetAt);
            putLong(m_file.get(), dataOffset);
            m_file->Commit();
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, u"Interface", u"Save", zkhandler::LineOf(e, __LINE__));
            try {
                m_file->putMode(zkcom::zkFileModeIdle);
            } catch (const com::Error&) {
                captured.RollbackFailed = true;
            }
            zkhandler::PromoteCaptured(captured);
        }
        m_headerDirty = m_dataDirty = false;
        Notify();
    });
}

void Interface::SaveHeader()
{
    int32_t flags = m_headerFlags & ~kHeaderKnownBits;
    if (m_interfaceType == kxInterfaceTypeComponent) flags |= kHeaderComponent;
    if (m_version != 1) flags |= kHeaderVersion;
    for (int t = 0; t < kTextCount; ++t) {
        const Text which = static_cast<Text>(t);
        const bool stored = (which == kDescription || which == kNotes)
                                ? !m_texts[t].isEmpty()
                                : m_texts[t].compare(DefaultText(which), Qt::CaseInsensitive) != 0;
        if (stored) flags |= kTextBits[t];
    }
    if (m_passwordHash != 0) flags |= kHeaderPasswordHash;
    m_headerFlags = flags;

    zkcom::IFile* f = m_file.get();
    putLong(f, flags);
    putText(f, Utility::PackGUID(m_guid));
    if (flags & kHeaderVersion) putPacked(f, m_version);
    for (int t = 0; t < kTextCount; ++t)
        if (flags & kTextBits[t]) putText(f, m_texts[t]);
    if (flags & kHeaderPasswordHash) putLong(f, m_passwordHash);
}

void Interface::SaveData()
{
    com::ComPtr<zkcom::IDictionary> names(make<zkcom::Dictionary>());
    names->putIgnoreCase(false);
    if (m_classes) m_classes->AddToNameSpace(names.get());
    zkcom::IFile* f = m_file.get();
    const int32_t count = names->ItemCount();
    putPacked(f, count);
    for (int32_t i = 0; i < count; ++i) putText(f, names->Item(names->Find(com::Variant(i))));

    const int32_t classCount = m_classes ? m_classes->Count() : 0;
    putPacked(f, classCount);
    for (int32_t c = 0; c < classCount; ++c) {
        Class* cls = m_classes->At(c);
        const Class::Stored s = cls->stored();
        int32_t flags = 0;
        if (!s.description.isEmpty()) flags |= kClassDescription;
        if (!s.identifier.isEmpty()) flags |= kClassIdentifier;
        if (!s.notes.isEmpty()) flags |= kClassNotes;
        putLong(f, flags);
        putPacked(f, indexOf(names.get(), s.name));
        if (flags & kClassDescription) putPacked(f, indexOf(names.get(), s.description));
        if (flags & kClassIdentifier) putPacked(f, indexOf(names.get(), s.identifier));
        if (flags & kClassNotes) putPacked(f, indexOf(names.get(), s.notes));
        Properties* props = cls->PropertyList();
        const int32_t propCount = props ? props->Count() : 0;
        putPacked(f, propCount);
        for (int32_t p = 0; p < propCount; ++p) writeProperty(f, names.get(), props->At(p)->stored());
    }
}

QString Interface::Format()
{
    return zkhandler::guard(u"Interface", u"Format", [&]() -> QString {
        if (!m_file) return {};
        if (!m_file->Exists()) return kFileFormat;
        m_file->putMode(zkcom::zkFileModeRead);
        const QString format = m_file->Format();
        m_file->putMode(zkcom::zkFileModeIdle);
        return format;
    });
}

// ---- reading ----------------------------------------------------------------------

bool Interface::Load(bool headerOnly)
{
    return zkhandler::guard(u"Interface", u"Load", [&] {
        if (!m_file || m_dataLoaded || (headerOnly && m_headerLoaded)) return true;
        const QString path = m_file->Path();
        if (!m_file->Exists()) {
            auto problem = make<prbVerifyFileExists>();
            problem->Initialize(path, kFileType);
            bool retry = false;
            zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Load"_s, false, retry);
            return false;
        }
        bool result = false;
        try {
            m_file->putMode(zkcom::zkFileModeRead);
            const QString type = m_file->Type();
            const QString format = m_file->Format();
            bool retry = false;
            if (type.compare(kFileType, Qt::CaseInsensitive) != 0) {
                auto problem = make<prbVerifyFileType>();
                problem->Initialize(path, kFileType);
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Load"_s, false, retry);
            } else if (!Utility::ObjectTypeOf(kxObjectTypeInterface)->SupportsFileFormat(format)) {
                auto problem = make<prbVerifyFileFormat>();
                problem->Initialize(path, type, format);
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Load"_s, false, retry);
            } else {
                const int32_t dataOffset = m_file->GetLong();
                if (m_headerLoaded)
                    m_file->Seek(dataOffset);
                else
                    LoadHeader();
                if (!headerOnly && !m_dataLoaded) LoadData();
                result = true;
            }
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, u"Interface", u"Load", zkhandler::LineOf(e, __LINE__));
            try {
                m_file->putMode(zkcom::zkFileModeIdle);
            } catch (const com::Error&) {
                captured.RollbackFailed = true;
            }
            zkhandler::PromoteCaptured(captured);
        }
        return result;
    });
}

void Interface::LoadHeader()
{
    const QString format = m_file->Format();
    if (format != kFileFormat) zkhandler::RaiseInvalidCaseSelector(com::Variant(format));
    zkcom::IFile* f = m_file.get();
    const int32_t flags = f->GetLong();
    const QString guid = Utility::UnpackGUID(f->GetString());
    const int32_t version = (flags & kHeaderVersion) ? f->GetPackedLong() : 1;
    QString texts[kTextCount];
    for (int t = 0; t < kTextCount; ++t)
        texts[t] = (flags & kTextBits[t]) ? f->GetString() : DefaultText(static_cast<Text>(t));
    const int32_t hash = (flags & kHeaderPasswordHash) ? f->GetLong() : 0;

    // Only a header read whole replaces the fields.
    m_headerFlags = flags;
    m_guid = guid;
    m_interfaceType = (flags & kHeaderComponent) ? kxInterfaceTypeComponent : kxInterfaceTypePlatform;
    m_version = version;
    for (int t = 0; t < kTextCount; ++t) m_texts[t] = texts[t];
    m_passwordHash = hash;
    m_headerLoaded = true;
}

void Interface::LoadData()
{
    zkcom::IFile* f = m_file.get();
    const int32_t stringCount = readCount(f, kMinRecordBytes);
    QStringList table;
    table.reserve(stringCount);
    for (int32_t i = 0; i < stringCount; ++i) table << f->GetString();

    auto loaded = make<kxlib::Classes>();
    loaded->Initialize(this);
    try {
        const int32_t classCount = readCount(f, kMinClassBytes);
        for (int32_t c = 0; c < classCount; ++c) {
            Class::Stored s;
            const int32_t flags = f->GetLong();
            s.name = readIndexed(f, table);
            if (flags & kClassDescription) s.description = readIndexed(f, table);
            if (flags & kClassIdentifier) s.identifier = readIndexed(f, table);
            if (flags & kClassNotes) s.notes = readIndexed(f, table);
            auto cls = make<Class>();
            cls->Load(this, s);
            try {
                loaded->AddLoaded(cls);
            } catch (const com::Error&) {
                cls->TearDown();
                throw;
            }
            const int32_t propCount = readCount(f, kMinPropertyBytes);
            for (int32_t p = 0; p < propCount; ++p) {
                auto property = make<Property>();
                property->Load(cls.get(), readProperty(f, table));
                try {
                    cls->PropertyList()->AddLoaded(property);
                } catch (const com::Error&) {
                    property->TearDown();
                    throw;
                }
            }
        }
    } catch (const com::Error&) {
        loaded->TearDown();
        throw;
    }
    if (m_classes) m_classes->TearDown();
    m_classes = loaded;
    m_dataLoaded = true;
    SchemaServices::OnDefinitionsChanged();
}

}  // namespace kxlib
