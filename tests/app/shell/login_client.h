#pragma once

#include <string>

#include "app/shell/shell_test.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_input.h"

namespace qv::test {

/// A client in this process that starts at the login and goes on to the lobby, as a player does.
class LoginClient : public ShellTest {
protected:
    LoginClient() { options.lobby = true; }

    /// The view of that kind that the interface shows, or null.
    template <class View>
    static View* Shown() {
        UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
        return handle ? handle->GetNode().GetComponentInChildren<View>() : nullptr;
    }

    static void Click(const Node& node) { ClickAt(ScreenCentreOf(node)); }

    /// Publishes "Crates", a map whose client prints "entered" once it plays.
    void PublishCrates() {
        Write("map/client/main.lua", "print('entered')");
        backend.Publish({.mapId = 1, .name = "Crates"}, packer::PackMap(dataFolder / "map"));
    }

    /// Starts the client and waits for its login.
    void StartAtTheLogin() {
        Start();
        ASSERT_TRUE(StepUntil([] { return Shown<LoginView>() != nullptr; }, 60)) << log.Text();
    }

    /// Types the name and password of an account that the backend holds into the login.
    void Type(const std::string& name, const std::string& password) {
        backend.accounts.SignUp(name, password);
        TypeNew(name, password);
    }

    /// Types a name and a password into the login, as they are, whether or not the backend knows them.
    static void TypeNew(const std::string& name, const std::string& password) {
        Node& login = Shown<LoginView>()->GetNode();
        login.Find("Body/Name")->GetComponent<ui::InputField>()->SetText(name);
        login.Find("Body/Password")->GetComponent<ui::InputField>()->SetText(password);
    }
};

}  // namespace qv::test
