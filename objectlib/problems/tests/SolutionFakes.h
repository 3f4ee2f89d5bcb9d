#pragma once
// A workspace of interface definitions for the solutions to work on: the
// contracts of the interface definitions kept in memory, with their
// locking, change marks and versions, and scripted dialogs and wizards.

#include <errors/tests/ErrorsFixture.h>
#include <basics/WorkspaceServices.h>
#include <basics/InterfaceContracts.h>
#include <problems/SolutionHost.h>

#include <com/NoDispatch.h>
#include <zkhandler.h>

#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

namespace kxtest {

template <class I>
class Fake : public com::Object, public com::NoDispatch<I> {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }

protected:
    // Answers I and IDispatch, so that a fake passed as an object can be
    // asked for its interface again.
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == I::iid() || iid == com::IDispatch::iid()) return static_cast<I*>(this);
        return Object::queryInterface(iid);
    }
};

struct FakeInterface;

inline void refuseWhenLocked(const FakeInterface& owner);

struct FakeProperty : Fake<kxlib::_Property> {
    FakeInterface* owner = nullptr;
    QString name;
    bool oneBased = false;
    QList<int32_t> benign;
    QStringList written;  // every text given to BenignErrors

    QString Name() override { return name; }
    int32_t Kind() override { return 4; }
    bool IsOneBased() override { return oneBased; }
    void putIsOneBased(bool value) override;
    QString BenignErrors() override
    {
        QStringList parts;
        for (int32_t n : benign) parts << QString::number(n);
        return parts.join(u", ");
    }
    void putBenignErrors(const QString& value) override;
    bool transparent = false;
    bool IsTransparent() override { return transparent; }
    QString VariantToString(const com::Variant& value) override { return com::vb::CStr(value); }
};

struct FakeProperties : Fake<kxlib::_Properties> {
    FakeInterface* owner = nullptr;
    std::vector<com::ComPtr<FakeProperty>> items;

    int32_t Count() override { return static_cast<int32_t>(items.size()); }
    com::ComPtr<kxlib::_Property> Item(const com::Variant& index) override
    {
        for (const auto& p : items)
            if (p->name.compare(index.deref().bstrVal(), Qt::CaseInsensitive) == 0) return com::ComPtr<kxlib::_Property>(p.get());
        return {};
    }
    void Remove(const com::Variant& index) override;
};

struct FakeClass : Fake<kxlib::_Class> {
    QString name;
    com::ComPtr<FakeProperties> properties = kxlib::make<FakeProperties>();
    QString Name() override { return name; }
    com::ComPtr<kxlib::_Properties> Properties() override { return com::ComPtr<kxlib::_Properties>(properties.get()); }
};

struct FakeClasses : Fake<kxlib::_Classes> {
    std::vector<com::ComPtr<FakeClass>> items;
    int32_t Count() override { return static_cast<int32_t>(items.size()); }
    com::ComPtr<kxlib::_Class> Item(const com::Variant& index) override
    {
        for (const auto& c : items)
            if (c->name.compare(index.deref().bstrVal(), Qt::CaseInsensitive) == 0) return com::ComPtr<kxlib::_Class>(c.get());
        return {};
    }
};

struct FakeInterface : Fake<kxlib::_Interface> {
    QString name;
    bool locked = false;
    QString password = QStringLiteral("secret");
    QString guid = QStringLiteral("{OLD}");
    QSet<QString> registeredLibraries{QStringLiteral("{OLD}"), QStringLiteral("{NEW}")};
    bool changed = false;
    int32_t version = 1;
    int writes = 0;
    QString supportUrl, supportEmail;
    QList<int32_t> editorOwners;  // each Interact's owner window
    com::ComPtr<FakeClasses> classes = kxlib::make<FakeClasses>();

    QString Name() override { return name; }
    com::ComPtr<kxlib::_Classes> Classes() override { return com::ComPtr<kxlib::_Classes>(classes.get()); }
    bool IsLocked() override { return locked; }
    QString GUID() override { return guid; }
    void putGUID(const QString& value) override
    {
        if (value.isEmpty()) zkhandler::RaiseInvalidArgument(QStringLiteral("GUID"), com::Variant(value));
        refuseWhenLocked(*this);
        if (value == guid) return;
        if (!registeredLibraries.contains(value))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Type library not found."));
        guid = value;
        changed = true;
    }
    void Save() override
    {
        if (!changed) return;
        ++version;
        ++writes;
        changed = false;
    }
    QString SupportURL() override { return supportUrl; }
    QString SupportEmail() override { return supportEmail; }
    com::ComPtr<kxlib::_Driver> Driver() override { return {}; }
    void Interact(int32_t hWndParent) override { editorOwners << hWndParent; }

    // A class with properties of these names.
    FakeClass& addClass(const QString& className, const QStringList& propertyNames)
    {
        auto c = kxlib::make<FakeClass>();
        c->name = className;
        c->properties->owner = this;
        for (const QString& n : propertyNames) {
            auto p = kxlib::make<FakeProperty>();
            p->owner = this;
            p->name = n;
            c->properties->items.push_back(p);
        }
        classes->items.push_back(c);
        return *c;
    }
};

inline void refuseWhenLocked(const FakeInterface& owner)
{
    if (owner.locked) zkhandler::RaiseInvalidState();
}

inline void FakeProperty::putIsOneBased(bool value)
{
    refuseWhenLocked(*owner);
    if (value != oneBased) owner->changed = true;
    oneBased = value;
}

inline void FakeProperty::putBenignErrors(const QString& value)
{
    refuseWhenLocked(*owner);
    QList<int32_t> parsed;
    for (const QString& part : value.split(u',')) {
        bool ok = false;
        const int32_t n = part.trimmed().toInt(&ok);
        if (!ok) zkhandler::RaiseInvalidArgument(QStringLiteral("BenignErrors"), com::Variant(value));
        parsed << n;
    }
    written << value;
    benign = parsed;
    owner->changed = true;
}

inline void FakeProperties::Remove(const com::Variant& index)
{
    refuseWhenLocked(*owner);
    const QString name = index.deref().bstrVal();
    std::erase_if(items, [&](const auto& p) { return p->name.compare(name, Qt::CaseInsensitive) == 0; });
    owner->changed = true;  // also when nothing was removed
}

struct FakeInterfaces : Fake<kxlib::_Interfaces> {
    std::vector<com::ComPtr<FakeInterface>> items;
    int32_t Count() override { return static_cast<int32_t>(items.size()); }
    com::ComPtr<kxlib::_Interface> Item(const com::Variant& index) override
    {
        for (const auto& i : items)
            if (i->name.compare(index.deref().bstrVal(), Qt::CaseInsensitive) == 0) return com::ComPtr<kxlib::_Interface>(i.get());
        return {};
    }
    FakeInterface& add(const QString& name)
    {
        auto i = kxlib::make<FakeInterface>();
        i->name = name;
        items.push_back(i);
        return *i;
    }
};

struct FakeClassIdentifiers : Fake<kxlib::_ClassIdentifiers> {
    QSet<QString> known;
    int refreshes = 0;
    QStringList lookups;
    void Refresh() override { ++refreshes; }
    com::ComPtr<com::IDispatch> Item(const com::Variant& index) override
    {
        const QString key = index.deref().bstrVal();
        lookups << key;
        if (!known.contains(key)) return {};
        return com::ComPtr<com::IDispatch>(this);
    }
};

// What the scripted dialogs and wizards answer and saw.
struct Script {
    QStringList passwords;  // tried in turn; when they run out the user cancels
    int loginShown = 0;
    QStringList loginMessages;
    bool chooserOk = false;
    QString chosenGuid;
    QStringList guidsGivenToChooser;
    com::ComPtr<kxlib::_Interface> wizardCreates;
    QList<QPair<int32_t, QString>> wizardCalls;  // owner window and preselected library
    bool downloadDone = false;
    int liveUpdateShown = 0;
};

class SolutionsTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        responder.reset();
        responder = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            messages << q.text;
            titles << q.title;
            styles << q.style;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        root().set<kxlib::SolutionHost::InterfacesSlot>([this] { return com::ComPtr<kxlib::_Interfaces>(interfaces.get()); });
        root().set<kxlib::SolutionHost::ClassIdentifiersSlot>(
            [this] { return com::ComPtr<kxlib::_ClassIdentifiers>(classIds.get()); });
        root().set<kxlib::SolutionHost::WorkspaceWindowSlot>([] { return 4711; });
        auto s = script;
        root().set<kxlib::InterfaceLoginDialog::FactorySlot>([s] {
            struct D : kxlib::InterfaceLoginDialog {
                std::shared_ptr<Script> s;
                bool Interact(kxlib::_Interface* target) override
                {
                    ++s->loginShown;
                    auto* fake = static_cast<FakeInterface*>(target);
                    while (!s->passwords.isEmpty()) {
                        if (s->passwords.takeFirst() == fake->password) {
                            fake->locked = false;
                            return true;
                        }
                        s->loginMessages << QStringLiteral("Invalid password.");
                    }
                    return false;
                }
            };
            auto d = std::make_unique<D>();
            d->s = s;
            return std::unique_ptr<kxlib::InterfaceLoginDialog>(std::move(d));
        });
        root().set<kxlib::TypeLibChooser::FactorySlot>([s] {
            struct D : kxlib::TypeLibChooser {
                std::shared_ptr<Script> s;
                bool Interact(bool, QString& guid) override
                {
                    s->guidsGivenToChooser << guid;
                    guid = s->chooserOk ? s->chosenGuid : QString();
                    return s->chooserOk;
                }
            };
            auto d = std::make_unique<D>();
            d->s = s;
            return std::unique_ptr<kxlib::TypeLibChooser>(std::move(d));
        });
        root().set<kxlib::InterfaceWizardDialog::FactorySlot>([s] {
            struct D : kxlib::InterfaceWizardDialog {
                std::shared_ptr<Script> s;
                com::ComPtr<kxlib::_Interface> Interact(int32_t owner, const QString& guid) override
                {
                    s->wizardCalls.append({owner, guid});
                    return s->wizardCreates;
                }
            };
            auto d = std::make_unique<D>();
            d->s = s;
            return std::unique_ptr<kxlib::InterfaceWizardDialog>(std::move(d));
        });
        root().set<kxlib::LiveUpdateWizardDialog::FactorySlot>([s] {
            struct D : kxlib::LiveUpdateWizardDialog {
                std::shared_ptr<Script> s;
                bool Interact() override
                {
                    ++s->liveUpdateShown;
                    return s->downloadDone;
                }
            };
            auto d = std::make_unique<D>();
            d->s = s;
            return std::unique_ptr<kxlib::LiveUpdateWizardDialog>(std::move(d));
        });
        root().set<kxlib::Utility::UrlOpenerSlot>([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    void TearDown() override
    {
        ErrorsTest::TearDown();
    }

    com::ComPtr<FakeInterfaces> interfaces = kxlib::make<FakeInterfaces>();
    com::ComPtr<FakeClassIdentifiers> classIds = kxlib::make<FakeClassIdentifiers>();
    std::shared_ptr<Script> script = std::make_shared<Script>();
    QList<int> styles;
    QList<QUrl> opened;
};

}  // namespace kxtest
