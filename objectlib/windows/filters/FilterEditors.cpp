#include "FilterEditors.h"

#include <QPointer>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr int kIconObjectFilter = 8;
constexpr int kIconPropertyFilter = 10;
constexpr int32_t kTopicUsingObjectFilters = 25;
constexpr int32_t kTopicUsingPropertyFilters = 31;

// The filter's hold on its window.
class FilterEditorHold : public IFilterEditor {
public:
    explicit FilterEditorHold(FilterEditorWindow* window) : m_window(window) {}
    ~FilterEditorHold() override
    {
        if (m_window) {
            m_window->hide();
            m_window->deleteLater();
        }
    }
    void Interact(com::IDispatch* filter, int32_t hWndParent) override { m_window->Interact(filter, hWndParent); }
    bool CommitChanges() override { return !m_window || m_window->CommitChanges(); }
    bool UnloadForm(int32_t save) override { return !m_window || m_window->UnloadForm(save); }
    void UpdateForm() override
    {
        if (m_window) m_window->UpdateForm();
    }
    bool IsMinimized() override { return m_window && m_window->isMinimized(); }
    void Restore() override
    {
        if (m_window) m_window->showNormal();
    }
    void SetFocus() override
    {
        if (!m_window) return;
        m_window->raise();
        m_window->activateWindow();
    }

private:
    QPointer<FilterEditorWindow> m_window;
};

}  // namespace

const FilterEditorKind& frmObjectFilter::Kind()
{
    static const FilterEditorKind kind{QStringLiteral("frmObjectFilter"), kxObjectTypeObjectFilter, kIconObjectFilter,
                                       kTopicUsingObjectFilters,          Singleton::ObjectFilterBuilder,
                                       Singleton::ObjectFilters};
    return kind;
}

const FilterEditorKind& frmPropertyFilter::Kind()
{
    static const FilterEditorKind kind{QStringLiteral("frmPropertyFilter"), kxObjectTypePropertyFilter,
                                       kIconPropertyFilter,                   kTopicUsingPropertyFilters,
                                       Singleton::PropertyFilterBuilder,      Singleton::PropertyFilters};
    return kind;
}

frmObjectFilter::frmObjectFilter() : FilterEditorWindow(Kind()) {}
frmPropertyFilter::frmPropertyFilter() : FilterEditorWindow(Kind()) {}

std::unique_ptr<IFilterEditor> MakeObjectFilterEditor()
{
    return std::make_unique<FilterEditorHold>(new frmObjectFilter());
}

std::unique_ptr<IFilterEditor> MakePropertyFilterEditor()
{
    return std::make_unique<FilterEditorHold>(new frmPropertyFilter());
}

}  // namespace kxlib
