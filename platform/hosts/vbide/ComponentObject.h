#pragma once
// A component of a project.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "CodeModuleObject.h"

namespace vbide {

class ComponentObject : public com::DispatchObject<ComponentObject, VBComponent> {
public:
    ComponentObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<VBComponent>& dispatchTable()
    {
        static const auto t = table<VBComponent>(u"VBComponent"_s)
                                  .propget(u"Name"_s, 0, &VBComponent::Name)
                                  .propput(u"Name"_s, 0, &VBComponent::SetName)
                                  .propget(u"Type"_s, 1, &VBComponent::Type)
                                  .propget(u"DesignerID"_s, 2, &VBComponent::DesignerID)
                                  .propget(u"FileNames"_s, 3, &VBComponent::FileNames, {u"Index"_s})
                                  .method(u"Activate"_s, 4, &VBComponent::Activate)
                                  .propget(u"IsDirty"_s, 5, &VBComponent::IsDirty)
                                  .method(u"SaveAs"_s, 6, &VBComponent::SaveAs, {u"FileName"_s})
                                  .propget(u"HasOpenDesigner"_s, 7, &VBComponent::HasOpenDesigner)
                                  .propget(u"DesignerWindow"_s, 8, &VBComponent::DesignerWindow)
                                  .propget(u"CodeModule"_s, 9, &VBComponent::GetCodeModule)
                                  .propget(u"Designer"_s, 10, &VBComponent::Designer)
                                  .propget(u"Properties"_s, 11, &VBComponent::GetProperties)
                                  .propget(u"Collection"_s, 12, &VBComponent::Collection)
                                  .propget(u"VBE"_s, 13, &VBComponent::GetVBE);
        return t;
    }
    QString Name() override { return live()->name(); }
    void SetName(const QString& name) override { live()->rename(name); }
    int32_t Type() override { return live()->type; }
    QString DesignerID() override { return live()->designerId(); }
    QString FileNames(int16_t index) override
    {
        if (index != 1) throw com::vbError(9);
        return live()->path;
    }
    void Activate() override
    {
        if (live()->type != vbext_ct_StdModule && m_c->type != vbext_ct_ClassModule && m_c->type != vbext_ct_ResFile
            && m_c->type != vbext_ct_RelatedDocument)
            m_c->openDesigner = true;
    }
    bool IsDirty() override { return live()->isDirty(); }
    void SaveAs(const QString& fileName) override { live()->saveAs(fileName); }
    bool HasOpenDesigner() override { return live()->openDesigner; }
    com::ComPtr<Window> DesignerWindow() override
    {
        live();
        uintptr_t& hwnd = m_state->designerWindows[m_c];
        if (!hwnd || !ui::IsWindow(hwnd)) {
            ui::WindowDescription d;
            d.className = u"DesignerWindow"_s;
            d.text = m_c->project->name + u" - "_s + m_c->name();
            d.style = ui::WS_CHILD | ui::WS_CAPTION | (m_c->openDesigner ? ui::WS_VISIBLE : 0);
            d.parent = m_state->mainWindow;
            hwnd = ui::createWindow(d);
        }
        return makeWindow(m_state, hwnd, m_c);
    }
    com::ComPtr<CodeModule> GetCodeModule() override
    {
        if (!live()->source || m_c->type == vbext_ct_ResFile) return nullptr;
        return com::make<CodeModuleObject>(m_state, m_c);
    }
    com::ComPtr<com::IDispatch> Designer() override
    {
        if (live()->designerFails) throw com::vbError(5);
        if (!live()->source || !m_c->source->root() || m_c->type == vbext_ct_StdModule || m_c->type == vbext_ct_ClassModule)
            return nullptr;
        return makeDesigner(m_state, m_c);
    }
    com::ComPtr<Properties> GetProperties() override
    {
        if (!live()->source || !m_c->source->root() || m_c->source->root()->type.isEmpty()) return nullptr;
        return makeProperties(m_state, Target{m_c, 0});
    }
    com::ComPtr<VBComponents> Collection() override;
    com::ComPtr<VBE> GetVBE() override
    {
        live();
        return makeVBE(m_state);
    }

private:
    Component* live()
    {
        m_state->check(m_c->project);
        return m_c;
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

}  // namespace vbide
