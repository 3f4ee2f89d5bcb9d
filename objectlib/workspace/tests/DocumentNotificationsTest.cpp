// A document notification reaches the global services object's member of
// that name with (OldName, NewName), as a late-bound call by name does:
// whatever class the global object has, however its class numbers the
// member, and whether its names are fixed per class or per object. A
// member's failure reaches the caller as the late-bound call reports it.

#include <documents/DocumentNotifications.h>
#include <documents/Singletons.h>

#include <com/DispatchObject.h>
#include <com/ErrorInfo.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>

#include <QHash>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Heard {
    QString member, oldName, newName;
    bool operator==(const Heard&) const = default;
};

std::vector<Heard>& heard()
{
    static std::vector<Heard> list;
    return list;
}

std::optional<com::Error>& failure()
{
    static std::optional<com::Error> f;
    return f;
}

struct INotified : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{4F2A6C81-3B9D-4E57-A0C4-8D1E72B5F930}"_s);
        return id;
    }
    virtual void OnProjectChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnSearchChanged(const QString& OldName, const QString& NewName) = 0;
};

// Two classes of one interface that number its members the other way round.
template <int ProjectId, int SearchId>
class Notified : public com::DispatchObject<Notified<ProjectId, SearchId>, INotified> {
public:
    static const com::InterfaceTable<INotified>& dispatchTable()
    {
        static const auto table =
            com::InterfaceTable<INotified>(u"INotified"_s)
                .method(u"OnProjectChanged"_s, ProjectId, &INotified::OnProjectChanged, {"OldName", "NewName"})
                .method(u"OnSearchChanged"_s, SearchId, &INotified::OnSearchChanged, {"OldName", "NewName"});
        return table;
    }
    void OnProjectChanged(const QString& OldName, const QString& NewName) override
    {
        hear(u"OnProjectChanged"_s, OldName, NewName);
    }
    void OnSearchChanged(const QString& OldName, const QString& NewName) override
    {
        hear(u"OnSearchChanged"_s, OldName, NewName);
    }

private:
    static void hear(const QString& member, const QString& oldName, const QString& newName)
    {
        if (failure()) throw *failure();
        heard().push_back({member, oldName, newName});
    }
};
using Alpha = Notified<11, 12>;
using Beta = Notified<12, 11>;

// A global object whose names are its own: two objects of this one class
// may give the same name different DISPIDs.
class OwnNames : public com::Object, public com::IDispatch {
public:
    explicit OwnNames(QHash<QString, com::DISPID> ids) : m_ids(std::move(ids)) {}

    com::HRESULT GetTypeInfoCount(uint32_t* n) override
    {
        *n = 0;
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    com::HRESULT GetIDsOfNames(const com::IID&, const QString* names, uint32_t, com::LCID,
                               com::DISPID* ids) override
    {
        const auto it = m_ids.constFind(names[0]);
        if (it == m_ids.cend()) return com::DISP_E_UNKNOWNNAME;
        ids[0] = *it;
        return com::S_OK;
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t, com::DISPPARAMS* params,
                        com::Variant*, com::EXCEPINFO*, uint32_t*) override
    {
        const QString member = m_ids.key(id);
        if (member.isEmpty()) return com::DISP_E_MEMBERNOTFOUND;
        if (!params || params->cArgs != 2) return com::DISP_E_BADPARAMCOUNT;
        heard().push_back({member, params->rgvarg[1].bstrVal(), params->rgvarg[0].bstrVal()});
        return com::S_OK;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return com::Object::queryInterface(iid);
    }

private:
    QHash<QString, com::DISPID> m_ids;
};

class DocumentNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        heard().clear();
        failure().reset();
    }
    void TearDown() override
    {
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::GlobalObject);
        failure().reset();
    }
    // Makes `global` the global services object.
    void install(com::ComPtr<com::IDispatch> global)
    {
        using kxlib::Utility::Singleton;
        kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
        kxlib::Utility::OverrideSingleton row(Singleton::GlobalObject, [&] { return global; });
        kxlib::Utility::CreateSingleton(Singleton::GlobalObject);
    }
    static void notify(const QString& member, const QString& oldName, const QString& newName)
    {
        kxlib::Utility::NotifyDocumentChanged(member, oldName, newName);
    }
};

}  // namespace

TEST_F(DocumentNotificationsTest, EachGlobalObjectHearsItsOwnMemberOfTheName)
{
    // Objects are taken in turn, and each comes back after another, so a
    // DISPID found for one class or object is never used for another.
    const auto alpha = com::make<Alpha>();
    const auto beta = com::make<Beta>();
    const auto own1 = com::make<OwnNames>(QHash<QString, com::DISPID>{{u"OnProjectChanged"_s, 5}, {u"OnSearchChanged"_s, 6}});
    const auto own2 = com::make<OwnNames>(QHash<QString, com::DISPID>{{u"OnProjectChanged"_s, 6}, {u"OnSearchChanged"_s, 5}});
    const std::vector<com::ComPtr<com::IDispatch>> order = {alpha, beta, own1, own2, alpha, own2, beta, own1, alpha};
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        install(order[i]);
        heard().clear();
        notify(u"OnProjectChanged"_s, u"Old"_s, u"New"_s);
        notify(u"OnSearchChanged"_s, QString(), u"Added"_s);
        notify(u"OnProjectChanged"_s, u"Same"_s, u"Same"_s);
        EXPECT_EQ(heard(), (std::vector<Heard>{{u"OnProjectChanged"_s, u"Old"_s, u"New"_s},
                                               {u"OnSearchChanged"_s, QString(), u"Added"_s},
                                               {u"OnProjectChanged"_s, u"Same"_s, u"Same"_s}}));
    }
}

TEST_F(DocumentNotificationsTest, ANameTheGlobalObjectLacksOrNoGlobalObjectTellsNothing)
{
    notify(u"OnProjectChanged"_s, u"A"_s, u"B"_s);  // no global object
    install(com::make<Alpha>());
    notify(u"OnPropertyFilterChanged"_s, u"A"_s, u"B"_s);
    notify(u"OnPropertyFilterChanged"_s, u"A"_s, u"B"_s);
    install(com::make<OwnNames>(QHash<QString, com::DISPID>{{u"OnSearchChanged"_s, 1}}));
    notify(u"OnProjectChanged"_s, u"A"_s, u"B"_s);
    EXPECT_TRUE(heard().empty());
}

TEST_F(DocumentNotificationsTest, AMembersFailureReachesTheCallerAsTheLateBoundCallReportsIt)
{
    const auto alpha = com::make<Alpha>();
    install(alpha);
    const std::vector<com::Error> failures = {
        com::Error(com::vbErrorHResult(70), u"Permission denied"_s, u"kxlib.GlobalObject"_s, u"kx.chm"_s, 42),
        com::Error(com::E_FAIL, QString()),
        com::Error(com::hr(0x800A0005u), u"Invalid procedure call or argument"_s),
    };
    for (const com::Error& f : failures) {
        SCOPED_TRACE(f.description().toStdString());
        failure() = f;
        // What the call by name reports for it.
        com::Error expected(com::S_OK, QString());
        try {
            com::call(alpha.get(), u"OnProjectChanged"_s, com::Variant(u"A"_s), com::Variant(u"B"_s));
            ADD_FAILURE() << "the member did not fail";
        } catch (const com::Error& e) {
            expected = e;
        }
        for (int round = 0; round < 2; ++round) {
            try {
                notify(u"OnProjectChanged"_s, u"A"_s, u"B"_s);
                ADD_FAILURE() << "no error";
            } catch (const com::Error& e) {
                EXPECT_EQ(e.number(), expected.number());
                EXPECT_EQ(e.description(), expected.description());
                EXPECT_EQ(e.source(), expected.source());
                EXPECT_EQ(e.helpFile(), expected.helpFile());
                EXPECT_EQ(e.helpContext(), expected.helpContext());
            }
            // The error information the member left on the thread is spent.
            com::ComPtr<com::IErrorInfo> left;
            EXPECT_NE(com::GetErrorInfo(0, left.put()), com::S_OK);
        }
    }
    EXPECT_TRUE(heard().empty());
}
