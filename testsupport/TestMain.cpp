// The main of every test program (kx_add_tests links it): runs each test in
// a TestEnvironment of its own and fails a test in which a modal dialog was
// answered by default because nothing answered it.

#include "TestEnvironment.h"

#include <ui/ModalBroker.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* kindName(ui::ModalKind kind)
{
    switch (kind) {
    case ui::ModalKind::MessageBox: return "message box";
    case ui::ModalKind::InputBox: return "input box";
    case ui::ModalKind::OpenFile: return "open-file dialog";
    case ui::ModalKind::SaveFile: return "save-file dialog";
    case ui::ModalKind::Window: return "modal window";
    case ui::ModalKind::Folder: return "folder dialog";
    case ui::ModalKind::Menu: return "pop-up menu";
    }
    return "dialog";
}

class PerTestEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_env = std::make_unique<kxtest::TestEnvironment>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_env.reset(); }

    std::unique_ptr<kxtest::TestEnvironment> m_env;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The program itself runs in one too: what runs before the first test or
    // after the last (static objects, discovery) never sees the real home.
    kxtest::TestEnvironment programEnvironment;
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
    ui::ModalBroker::setUnansweredHandler([](const ui::ModalQuestion& q, const ui::ModalAnswer&) {
        ADD_FAILURE() << "a " << kindName(q.kind) << " was left unanswered: \"" << q.title.toStdString() << "\" \""
                      << q.text.toStdString() << "\" (install a responder with ui::ModalBroker::Scoped)";
    });
    return RUN_ALL_TESTS();
}
