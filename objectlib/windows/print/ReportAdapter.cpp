#include "PrintDialog.h"

namespace kxlib {

std::unique_ptr<PrintedReport> PrintDialog::Adapt(com::IDispatch*)
{
    return nullptr;
}

}  // namespace kxlib
