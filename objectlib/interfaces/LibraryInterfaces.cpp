#include "LibraryInterfaces.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/ObjectTypes.h"
#include "InternetConnection.h"
#include "LibraryInterface.h"
#include "ProtocolConstants.h"

#include <basics/UtilityGuids.h>
#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

// A field of hexadecimal digits as a 32-bit signed number, as the
// runtime's "&H" conversion reads it.
int32_t hexField(const QString& field)
{
    if (field.isEmpty()) throw com::vbError(13);
    for (const QChar c : field)
        if (!std::isxdigit(c.unicode() < 128 ? c.unicode() : 'x')) throw com::vbError(13);
    QString digits = field;
    while (digits.size() > 1 && digits.front() == u'0') digits.remove(0, 1);
    if (digits.size() > 8) throw com::vbError(6);
    return int32_t(digits.toUInt(nullptr, 16));
}

}  // namespace

QString InterfaceLibraryHostName()
{
    return QString::fromLatin1(kInterfaceLibraryHost).section(u"://"_s, 1);
}

const com::IID& _LibraryInterfaces::iid()
{
    static const com::IID id = com::GUID::fromString(u"{A2F47C19-58E3-4D0B-9B6A-1E7C3D50F8B2}"_s);
    return id;
}

const com::CLSID& LibraryInterfaces::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{E0B93A57-7C24-4F1E-8D96-2A5F1B3C7D40}"_s);
    return id;
}

const com::InterfaceDescription& LibraryInterfaces::dispatchTable()
{
    static const auto table = com::InterfaceTable<_LibraryInterfaces>(u"_LibraryInterfaces"_s)
                                  .library(&typeLibrary)
                                  .method(u"Load"_s, 1, &_LibraryInterfaces::Load, {"ErrMsg"})
                                  .propget(u"Count"_s, 2, &_LibraryInterfaces::Count)
                                  .propget(u"Item"_s, 0, &_LibraryInterfaces::Item, {"Index"});
    return table;
}

void LibraryInterfaces::Load(QString& ErrMsg)
{
    zkhandler::guard(u"LibraryInterfaces", u"Load", [&] {
        ErrMsg.clear();
        const com::ComPtr<_ObjectType> type = Utility::ObjectTypeOf(kxObjectTypeInterface);
        auto connection = make<InternetConnection>();
        connection->SetMaximumSize(kMaximumCatalogueSize);
        QString text;
        KX_CALL(connection->Connect(kxProtocolHTTP, QString::fromLatin1(kInterfaceLibraryHost), QString(), QString(),
                                    ErrMsg));
        if (ErrMsg.isEmpty())
            KX_CALL(connection->Download(u"/kestrix/interfaces/"_s + type->FileFormat() + u"/catalog.txt"_s, text,
                                         ErrMsg));
        KX_CALL(connection->Disconnect());
        if (!ErrMsg.isEmpty()) return;
        KX_CALL(Parse(text));
    });
}

void LibraryInterfaces::Parse(const QString& text)
{
    zkhandler::guard(u"LibraryInterfaces", u"Parse", [&] {
        m_items = com::ComPtr<zkcom::IKXCollection>(make<zkcom::Collection>());
        for (const QString& line : text.split(u"\r\n"_s)) {
            const QStringList fields = line.mid(22).split(u';');
            if (line.size() <= 22 || fields.size() < 4) throw com::vbError(9);
            const QString guid = KX_CALL(Utility::UnpackGUID(line.left(22)));
            const QString& name = fields[0];
            // The name becomes a file name: only an identifier will do.
            if (!zkwin32::IsValidIdentifier(name)) zkhandler::RaiseInvalidArgument(u"Name"_s, name);
            const int32_t size = hexField(fields[1]);
            const int32_t version = hexField(fields[2]);
            QString publisher;
            if (fields.size() == 4)
                publisher = u"Dravonix"_s;
            else if (fields[4] != u"?"_s)
                publisher = fields[4];
            auto entry = make<LibraryInterface>();
            entry->Initialize(name, version, fields[3], publisher, guid, size);
            KX_CALL(m_items->Add(static_cast<_LibraryInterface*>(entry.get()), name));
        }
    });
}

int32_t LibraryInterfaces::Count()
{
    return zkhandler::guard(u"LibraryInterfaces", u"Count", [&] {
        if (!m_items) zkhandler::RaiseInvalidState();
        return m_items->Count();
    });
}

com::ComPtr<_LibraryInterface> LibraryInterfaces::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"LibraryInterfaces", u"Item", [&] {
        if (!m_items) zkhandler::RaiseInvalidState();
        const int32_t id = m_items->Find(Index.deref());
        if (id == 0) return com::ComPtr<_LibraryInterface>();
        return m_items->Item(id).as<_LibraryInterface>();
    });
}

KXLIB_CLASS(LibraryInterfaces, kNotCreatable)

}  // namespace kxlib
