#include "Options.h"

#include "Module1.h"
#include "frmOptions.h"

#include <common/ClassTable.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

namespace {
constexpr int32_t kKeyModeIdle = 0;
constexpr int32_t kKeyModeRead = 1;
constexpr int32_t kKeyModeWrite = 2;

com::ComPtr<com::IDispatch> openKey(int32_t mode)
{
    auto key = com::createObject(u"zkcom.RegistryKey"_s);
    com::putProperty(key.get(), u"Name"_s, optionsKeyName());
    com::putProperty(key.get(), u"Mode"_s, mode);
    return key;
}
}  // namespace

QString optionsKeyName()
{
    return u"HKEY_CURRENT_USER\\Software\\Dravonix\\Kestrix\\4.0\\Diagnostics"_s;
}

const com::CLSID& Options::classId()
{
    static const auto id = com::GUID::fromString(u"{F950DBA2-6252-48E9-87B3-B36202623217}"_s);
    return id;
}

const com::InterfaceDescription& Options::dispatchTable()
{
    static const auto table = [] {
        auto t = com::InterfaceTable<_Options>(u"_Options"_s);
        t.method(u"Interact"_s, 1, &_Options::Interact).method(u"Save"_s, 2, &_Options::Save);
        com::DISPID id = 3;
#define KXCOMD_OPTION_ROWS(Name)                                \
    t.propget(QStringLiteral(#Name), id, &_Options::Name)               \
        .propput(QStringLiteral(#Name), id, &_Options::put##Name);      \
    ++id;
        KXCOMD_OPTION_ITEMS(KXCOMD_OPTION_ROWS)
#undef KXCOMD_OPTION_ROWS
        return t;
    }();
    return table;
}

com::IDispatch* Options::data()
{
    if (!m_data) {
        auto data = com::createObject(u"zkcom.DataString"_s);
        auto key = openKey(kKeyModeRead);
        const QString text = com::vb::CStr(com::call(key.get(), u"ReadString"_s, u"Options"_s, QString()));
        com::putProperty(key.get(), u"Mode"_s, kKeyModeIdle);
        com::putProperty(data.get(), u"Text"_s, text);
        m_data = data;
    }
    return m_data.get();
}

QString Options::read(const QString& name)
{
    return com::vb::CStr(com::call(data(), u"GetValue"_s, name, QString()));
}

void Options::write(const QString& name, const QString& value, bool encipher)
{
    com::call(data(), u"SetValue"_s, name, value, encipher);
}

bool Options::Interact()
{
    return zkhandler::guard(u"Options", u"Interact", [&] {
        frmOptions form;
        return form.Interact(this);
    });
}

void Options::Save()
{
    zkhandler::guard(u"Options", u"Save", [&] {
        const QString text = com::vb::CStr(com::getProperty(data(), u"Text"_s));
        auto key = openKey(kKeyModeWrite);
        com::call(key.get(), u"WriteString"_s, u"Options"_s, text, QString());
        com::putProperty(key.get(), u"Mode"_s, kKeyModeIdle);
    });
}

QString Options::WorkFolder()
{
    return zkhandler::guard(u"Options", u"WorkFolder", [&] {
        const QString folder = read(u"WorkFolder"_s);
        if (!folder.isEmpty()) Module1::MakeDirectory(folder);  // its message is not wanted here
        return folder;
    });
}

void Options::putWorkFolder(const QString& value)
{
    zkhandler::guard(u"Options", u"WorkFolder", [&] { write(u"WorkFolder"_s, value, false); });
}

// The plain items: read as stored, written trimmed.
#define KXCOMD_PLAIN(Name)                                                                         \
    QString Options::Name()                                                                        \
    {                                                                                              \
        return zkhandler::guard(u"Options", u"" #Name, [&] { return read(QStringLiteral(#Name)); });        \
    }                                                                                              \
    void Options::put##Name(const QString& value)                                                  \
    {                                                                                              \
        zkhandler::guard(u"Options", u"" #Name, [&] { write(QStringLiteral(#Name), value.trimmed(), false); }); \
    }
#define KXCOMD_SECRET(Name)                                                                        \
    QString Options::Name()                                                                        \
    {                                                                                              \
        return zkhandler::guard(u"Options", u"" #Name, [&] { return read(QStringLiteral(#Name)); });        \
    }                                                                                              \
    void Options::put##Name(const QString& value)                                                  \
    {                                                                                              \
        zkhandler::guard(u"Options", u"" #Name, [&] { write(QStringLiteral(#Name), value.trimmed(), true); }); \
    }
#define KXCOMD_USER(Name)                                                                          \
    QString Options::Name()                                                                        \
    {                                                                                              \
        return zkhandler::guard(u"Options", u"" #Name, [&] {                                        \
            const QString user = read(QStringLiteral(#Name));                                              \
            return user.isEmpty() ? u"Admin"_s : user;                                             \
        });                                                                                        \
    }                                                                                              \
    void Options::put##Name(const QString& value)                                                  \
    {                                                                                              \
        zkhandler::guard(u"Options", u"" #Name, [&] { write(QStringLiteral(#Name), value.trimmed(), false); }); \
    }

KXCOMD_PLAIN(AC80WorkgroupPath)
KXCOMD_USER(AC80Username)
KXCOMD_SECRET(AC80Password)
KXCOMD_PLAIN(AC90WorkgroupPath)
KXCOMD_USER(AC90Username)
KXCOMD_SECRET(AC90Password)
KXCOMD_PLAIN(SQ65ServerName)
KXCOMD_PLAIN(SQ65Login)
KXCOMD_SECRET(SQ65Password)
KXCOMD_PLAIN(SQ70ServerName)
KXCOMD_PLAIN(SQ70Login)
KXCOMD_SECRET(SQ70Password)
KXCOMD_PLAIN(VB50ExePath)
KXCOMD_PLAIN(VB60ExePath)

com::ComPtr<_Options> NewOptions()
{
    return com::ComPtr<_Options>(com::make<Options>().get());
}

KXDIAG_CLASS(Options, true)

}  // namespace kxcomd
