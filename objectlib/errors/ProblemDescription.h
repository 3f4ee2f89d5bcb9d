#pragma once
// ProblemDescription: builds a problem's description from plain items and
// diagnostic items (shown only in diagnostic mode).

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

#include <vector>

namespace kxlib {

class KXLIB_API ProblemDescription : public com::DispatchObject<ProblemDescription, IProblemDescription> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void AddText(int32_t newLineCount, const QString& text) override;
    void AddDiag(int32_t newLineCount, const QString& text) override;
    QString Text() override;

private:
    struct Item {
        int32_t newLineCount;
        bool isDiag;
        QString text;
    };
    std::vector<Item> m_items;
};

}  // namespace kxlib
