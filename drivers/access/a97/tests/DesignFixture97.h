#pragma once
// The Access 97 form and report wrappers' tests: a database of the project
// (opened in the Access the project started) whose forms and reports are
// made through Access's own objects, the wrappers asked of the companion
// library through the project, and what Access has open, read back.

#include "Ac80Support.h"

#include <forms/DesignWrappers.h>

#include <ui/ModalBroker.h>

namespace ac80test {

using Ptr = com::ComPtr<com::IDispatch>;

class DesignFixture : public Ac80Test {
protected:
    void SetUp() override
    {
        file = database(u"Design.mdb"_s);
        p = project(params(file));
        app = p->AccessApp();
        ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
    }
    void TearDown() override
    {
        disposeAll(made);
        app = nullptr;
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
    }
    static int numberOf(const std::function<void()>& f, QString* d = nullptr) { return actest::numberOf(f, d); }
    static int typeOf(const QString& kind) { return kind == u"Form"_s ? 2 : 3; }
    static QString moduleOf(const QString& kind, const QString& name) { return kind + u'_' + name; }

    Ptr doCmd() const { return obj(com::getProperty(app.get(), u"DoCmd"_s)); }
    // A new form or report `name` captioned "Customer", its class module
    // holding `code` unless empty, with a text box "txtCustomer" bound to
    // "Customer" when `withControl`, saved and closed.
    void make(const QString& kind, const QString& name, const QStringList& code = {}, bool withControl = false) const
    {
        const auto o = obj(com::call(app.get(), u"Create"_s + kind));
        const QString given = vb::CStr(com::getProperty(o.get(), u"Name"_s));
        com::putProperty(o.get(), u"Caption"_s, u"Customer"_s);
        if (withControl) {
            const auto c = obj(com::call(app.get(), kind == u"Form"_s ? u"CreateControl"_s : u"CreateReportControl"_s,
                                         given, Variant::i4(109)));
            com::putProperty(c.get(), u"Name"_s, u"txtCustomer"_s);
            com::putProperty(c.get(), u"ControlSource"_s, u"Customer"_s);
        }
        if (!code.isEmpty())
            com::call(obj(com::getProperty(o.get(), u"Module"_s)).get(), u"InsertLines"_s, Variant::i4(1),
                      code.join(u"\r\n"_s));
        com::call(doCmd().get(), u"Close"_s, Variant::i4(typeOf(kind)), given, Variant::i4(1));
        com::call(doCmd().get(), u"Rename"_s, name, Variant::i4(typeOf(kind)), given);
    }
    // The wrapper the project asks of the companion (disposed at the end).
    Ptr wrapper(const QString& kind, const QString& name)
    {
        const auto w = kind == u"Form"_s ? p->GetForm(name) : p->GetReport(name);
        if (w) made.push_back(w);
        return w;
    }
    template <kxac80::forms::DesignKind Kind>
    static kxac80::forms::DesignWrapper<Kind>& classOf(const Ptr& w)
    {
        return wrapperClass<kxac80::forms::DesignWrapper<Kind>, kxac80::forms::_DesignOf<Kind>>(w.get());
    }
    // Whether Access has `name` open among its Forms, Reports or Modules.
    bool isOpen(const QString& collection, const QString& name) const
    {
        return actest::isOpenIn(app.get(), collection, name);
    }
    Ptr openObject(const QString& collection, const QString& name) const
    {
        return obj(com::getProperty(obj(com::getProperty(app.get(), collection)).get(), u"Item"_s, name));
    }
    // Whether the window Access shows `name` of `kind` in ("<name> : Form")
    // is visible; false without one.
    bool windowShown(const QString& kind, const QString& name) const
    {
        const ui::HWND main = ui::HWND(vb::CLng(com::getProperty(app.get(), u"hWndAccessApp"_s)));
        for (ui::HWND h = ui::GetWindow(main, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
            for (ui::HWND c = ui::GetWindow(h, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT))
                if (ui::GetWindowText(c) == name + u" : "_s + kind)
                    return (ui::GetWindowLong(c, ui::GWL_STYLE) & ui::WS_VISIBLE) != 0;
        return false;
    }
    Ptr document(const QString& container, const QString& name) const
    {
        return actest::documentOf(obj(com::call(app.get(), u"CurrentDb"_s)).get(), container, name);
    }
    // Puts the database under source control with `status` on the
    // document (-1: the document has no "SccStatus").
    void underSourceControl(const QString& container, const QString& name, int status) const
    {
        const auto db = obj(com::call(app.get(), u"CurrentDb"_s));
        numberOf([&] { setProperty(db.get(), u"SccPath"_s, 10, u"\\\\scc\\projects\\Design"_s); });  // once
        if (status >= 0) setProperty(document(container, name).get(), u"SccStatus"_s, 4, Variant::i4(status));
    }
    // The document's "SccStatus", or nothing when it has none.
    std::optional<int> sccStatus(const QString& container, const QString& name) const
    {
        std::optional<int> out;
        numberOf([&] {
            const auto props = obj(com::getProperty(document(container, name).get(), u"Properties"_s));
            out = vb::CLng(
                com::getProperty(obj(com::getProperty(props.get(), u"Item"_s, u"SccStatus"_s)).get(), u"Value"_s));
        });
        return out;
    }
    // The Caption as saved, read by a fresh Read.
    QString savedCaption(const Ptr& w) const
    {
        driverObject(w.get())->SetMode(kxdrv::kxModeRead);
        const QString c = vb::CStr(com::getProperty(w.get(), u"Caption"_s));
        driverObject(w.get())->SetMode(kxdrv::kxModeIdle);
        return c;
    }
    // The text of one procedure of the wrapper's module.
    static Ptr procedure(const Ptr& w, const QString& name)
    {
        return obj(com::getProperty(obj(com::getProperty(w.get(), u"Procedures"_s)).get(), u"Item"_s, name));
    }
    static QString textOf(const Ptr& w, const QString& name)
    {
        return vb::CStr(com::getProperty(procedure(w, name).get(), u"Text"_s));
    }
    // A standard module that no longer compiles (a procedure left open),
    // with Access's compile error answered as the user would.
    void breakCompilation()
    {
        QFile f(path(u"Broken.bas"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Attribute VB_Name = \"Broken\"\r\nSub Open()");
        f.close();
        com::call(app.get(), u"LoadFromText"_s, 5, u"Broken"_s, path(u"Broken.bas"_s));
        answerAccess();
    }
    // From here on Access's messages are answered with their default
    // button, as the user would.
    void answerAccess()
    {
        responder.emplace([](const ui::ModalQuestion& q) {
            ui::ModalAnswer answer;
            answer.result = q.defaultResult;
            return answer;
        });
    }
    // The database file out of Access's reach, so that CurrentDb fails,
    // and back.
    void hideDatabase() const { ASSERT_TRUE(QFile::rename(file, file + u".away"_s)); }
    void restoreDatabase() const { ASSERT_TRUE(QFile::rename(file + u".away"_s, file)); }

    QString file;
    com::ComPtr<kxac80::Project> p;
    Ptr app;
    std::vector<Ptr> made;
    std::optional<ui::ModalBroker::Scoped> responder;
};

}  // namespace ac80test
