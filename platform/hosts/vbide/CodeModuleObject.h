#pragma once
// The code module of a component, over its CodeText.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class CodeModuleObject : public com::DispatchObject<CodeModuleObject, CodeModule> {
public:
    CodeModuleObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<CodeModule>& dispatchTable()
    {
        static const auto t =
            table<CodeModule>(u"CodeModule"_s)
                .propget(u"CountOfLines"_s, 1, &CodeModule::CountOfLines)
                .propget(u"CountOfDeclarationLines"_s, 2, &CodeModule::CountOfDeclarationLines)
                .propget(u"ProcOfLine"_s, 3, &CodeModule::ProcOfLine, {u"Line"_s, u"ProcKind"_s})
                .propget(u"ProcStartLine"_s, 4, &CodeModule::ProcStartLine, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"ProcCountLines"_s, 5, &CodeModule::ProcCountLines, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"ProcBodyLine"_s, 6, &CodeModule::ProcBodyLine, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"Lines"_s, 7, &CodeModule::Lines, {u"StartLine"_s, u"Count"_s})
                .method(u"DeleteLines"_s, 8, &CodeModule::DeleteLines, {u"StartLine"_s, com::optional(u"Count"_s, com::Variant(1))})
                .method(u"InsertLines"_s, 9, &CodeModule::InsertLines, {u"Line"_s, u"String"_s})
                .propget(u"Parent"_s, 10, &CodeModule::Parent);
        return t;
    }
    int32_t CountOfLines() override { return code().countOfLines(); }
    int32_t CountOfDeclarationLines() override { return code().countOfDeclarationLines(); }
    QString ProcOfLine(int32_t line, vbext_ProcKind& kind) override
    {
        ProcKind k = ProcKindProc;
        const QString name = code().procOfLine(line, &k);
        kind = vbext_ProcKind(k);
        return name;
    }
    int32_t ProcStartLine(const QString& name, vbext_ProcKind kind) override
    {
        return code().procStartLine(name, ProcKind(kind));
    }
    int32_t ProcCountLines(const QString& name, vbext_ProcKind kind) override
    {
        return code().procCountLines(name, ProcKind(kind));
    }
    int32_t ProcBodyLine(const QString& name, vbext_ProcKind kind) override
    {
        return code().procBodyLine(name, ProcKind(kind));
    }
    QString Lines(int32_t start, int32_t count) override { return code().lines(start, count); }
    void DeleteLines(int32_t start, int32_t count) override
    {
        code();
        m_c->source->deleteCodeLines(start, count);
    }
    void InsertLines(int32_t line, const QString& text) override
    {
        code();
        m_c->source->insertCodeLines(line, text);
    }
    com::ComPtr<VBComponent> Parent() override
    {
        code();
        return makeVBComponent(m_state, m_c);
    }

private:
    const CodeText& code()
    {
        m_state->check(m_c->project);
        return m_c->source->code();
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

}  // namespace vbide
