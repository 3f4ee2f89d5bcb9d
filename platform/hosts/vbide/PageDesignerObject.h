#pragma once
// The designer of a DHTML page: it tells the path of its page file.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"

namespace vbide {

class PageDesignerObject : public com::DispatchObject<PageDesignerObject, DHTMLPageDesigner> {
public:
    PageDesignerObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<DHTMLPageDesigner>& dispatchTable()
    {
        static const auto t = table<DHTMLPageDesigner>(u"DHTMLPageDesigner"_s)
                                  .propget(u"DesignerName"_s, 1, &DHTMLPageDesigner::DesignerName)
                                  .propget(u"SourceFileSetting"_s, 2, &DHTMLPageDesigner::SourceFileSetting)
                                  .propget(u"PagePath"_s, 3, &DHTMLPageDesigner::PagePath);
        return t;
    }
    QString DesignerName() override
    {
        m_state->check(m_c->project);
        return m_c->name();
    }
    QString SourceFileSetting() override
    {
        m_state->check(m_c->project);
        return m_c->source->value(*m_c->source->root(), u"SourceFile"_s).deref().vt() == com::VT_BSTR
            ? m_c->source->value(*m_c->source->root(), u"SourceFile"_s).bstrVal()
            : QString();
    }
    QString PagePath() override
    {
        QString setting = SourceFileSetting();
        if (setting.isEmpty()) return {};
        setting.replace(u'\\', u'/');
        const QString resolved = resolveReference(QFileInfo(m_c->path).absolutePath(), setting);
        const QString suffix = QFileInfo(resolved).suffix().toLower();
        if (resolved.isEmpty() || (suffix != u"htm"_s && suffix != u"html"_s)) return {};
        return resolved;
    }

private:
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

}  // namespace vbide
