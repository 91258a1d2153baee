/*
 * Keeps the single resource manager component, the shared resource state and the message box that
 * reports its errors. On Awake the component takes the instance slot and looks up its UI objects
 * once; whatever is missing stays an empty reference that later code tests. SetState stores a
 * state and, for the error states, goes through ShowErrorMsg to Show, which fills the box and
 * wires its button. The static entry points reach the UI through instance(), which creates the
 * component on demand.
 */
#include "resources/OrvResourceManager.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "scheduler/Coroutines.h"
#include "ui/UIEvent.h"
#include "ui/UIInputWidgets.h"

namespace orv {

OrvResourceManager* OrvResourceManager::m_Instance = nullptr;
OrvResourceManager::EState OrvResourceManager::m_State = EState::Normal;
bool OrvResourceManager::initialized = false;
std::string OrvResourceManager::resourceVersion;
double OrvResourceManager::currentDownloadSize = 0;
double OrvResourceManager::currentDepressSize = 0;
OrvResourceManager::Clock::time_point OrvResourceManager::nextUpdateTime{};
bool OrvResourceManager::luaInitialized = false;
float OrvResourceManager::luaScriptsCount = 0;
float OrvResourceManager::luaScriptsDownloadCount = 0;
float OrvResourceManager::dataPackedCount = 0;
float OrvResourceManager::dataPackedDownloadCount = 0;
bool OrvResourceManager::dataDownloadDone = false;
bool OrvResourceManager::checkImageDone = false;
bool OrvResourceManager::checkPackageDone = false;
bool OrvResourceManager::loading = false;
bool OrvResourceManager::loaded = false;

namespace {

// An empty function means that the system clock is in use.
std::function<OrvResourceManager::Clock::time_point()>& ClockSource() {
    static std::function<OrvResourceManager::Clock::time_point()> now;
    return now;
}

// A missing parent, path or component all give null, so FindUI can assign the result without
// checks.
template <typename T>
T* ComponentAt(engine::Transform* parent, std::string_view path) {
    engine::Transform* t = parent ? parent->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// Registering here lets instance() return m_Instance right after AddComponent without storing the
// result itself.
OrvResourceManager::OrvResourceManager() { m_Instance = this; }

OrvResourceManager::~OrvResourceManager() {
    // A later component may have taken the slot, and the teardown of an older one must not clear
    // it.
    if (m_Instance == this) m_Instance = nullptr;
}

OrvResourceManager* OrvResourceManager::instance() {
    if (!m_Instance) engine::GameObject::Create("OrvResourceManager")->AddComponent<OrvResourceManager>();
    return m_Instance;
}

void OrvResourceManager::Awake() {
    // Takes the slot again, in case another component was constructed since this one.
    m_Instance = this;
    FindUI();
}

void OrvResourceManager::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
}

// The scene's "UI" object holds the message box ("UIResource", authored
// hidden) and the loading screen ("UILoading") among its direct children.
void OrvResourceManager::FindUI() {
    engine::GameObject* ui = engine::GameObject::Find("UI");
    if (!ui) {
        engine::Debug::LogWarning("OrvResourceManager: no scene object \"UI\"; no loading screen or message box");
        return;
    }
    engine::Transform* root = ui->transform();
    // Matches by name among direct children only, in whatever order they come. The message box is
    // merely recorded, while the loading screen is switched on and its logo timer started.
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        const std::string& name = child->gameObject()->name();
        if (name == "UIResource") {
            uiResource = child->gameObject();
            text_Content = ComponentAt<engine::Text>(child, "Image_BG/Text_Message");
            event_Check = ComponentAt<UIEvent>(child, "Image_BG/Image_ChooseDone");
        } else if (name == "UILoading") {
            uiLoading = child->gameObject();
            loadingText_Loading = ComponentAt<engine::Text>(child, "Text_Loading");
            loadingSlider = ComponentAt<UISlider>(child, "Slider_Loading");
            logoBG = ComponentAt<engine::Image>(child, "Image_LogoBG");
            logo = ComponentAt<engine::RawImage>(child, "Image_LogoBG/RawImage_Logo");
            child->gameObject()->SetActive(true);
            if (logoBG) logoBG->gameObject()->SetActive(true);
            StartLogoRoutine();
        }
    }
}

// Two seconds after creation the logo background goes and the logo lets go
// of its texture.
void OrvResourceManager::StartLogoRoutine() {
    engine::Ref<engine::Image> background = logoBG.Get();
    engine::Ref<engine::RawImage> picture = logo.Get();
    // The references are passed as parameters because a coroutine copies those into its own frame.
    // Captures would live in this local lambda, which is gone when StartLogoRoutine returns, long
    // before the wait ends.
    auto routine = [](engine::Ref<engine::Image> bg, engine::Ref<engine::RawImage> raw) -> engine::Routine {
        co_yield engine::WaitSeconds{2.0f};
        // Both objects are looked up again after the wait, since either may have been destroyed
        // meanwhile.
        if (engine::Image* image = bg.Get()) image->gameObject()->SetActive(false);
        if (engine::RawImage* rawImage = raw.Get()) rawImage->SetTexture(nullptr);
    };
    Coroutines::Start(routine(background, picture));
}

const char* OrvResourceManager::StateName(EState value) {
    switch (value) {
        case EState::Normal: return "Normal";
        case EState::Downloading: return "Downloading";
        case EState::Downloaded: return "Downloaded";
        case EState::LoadCheckError: return "LoadCheckError";
        case EState::LoadDataError: return "LoadDataError";
        case EState::DepressError: return "DepressError";
        case EState::SaveDataError: return "SaveDataError";
    }
    // Reached for numbers cast to the enum without a member, such as 3. The switch has no default,
    // so compilers can warn when a new member is not handled.
    return nullptr;
}

void OrvResourceManager::SetState(EState value) {
    // Stored before any message is shown, so code reached from the message box already sees the
    // new state.
    m_State = value;
    switch (value) {
        case EState::LoadCheckError: ShowErrorMsg(ERRORTEXT_CHECK_DATA); break;
        case EState::LoadDataError: ShowErrorMsg(ERRORTEXT_DATA); break;
        case EState::DepressError: ShowErrorMsg(ERRORTEXT_DEPRESS_DATA); break;
        case EState::SaveDataError: ShowErrorMsg(ERRORTEXT_SAVE_DATA); break;
        default: break;
    }
    // A value without a member is named by its number.
    const char* name = StateName(value);
    // Downloaded logs "Resource State : Downloaded", and a cast 3 logs "Resource State : 3".
    engine::Debug::Log(std::string("Resource State : ") +
                       (name ? name : std::to_string(static_cast<int>(value))));
}

// Only classifies; the caller passes the result to SetState. The search is case-sensitive and
// matches anywhere in the text: "Disk full: a.dat" gives SaveDataError, while "disk full" and an
// empty text give LoadDataError.
OrvResourceManager::EState OrvResourceManager::GetErrorState(const std::string& errorText) {
    if (errorText.find("Disk full") != std::string::npos || errorText.find("Sharing violation") != std::string::npos)
        return EState::SaveDataError;
    return EState::LoadDataError;
}

void OrvResourceManager::ShowErrorMsg(const std::string& text) {
    instance()->Show(text, ConfirmAction::HideBox, [] {
        // The engine is looked up at the click and not captured, as it may no longer be the one
        // that was current when the box opened.
        if (engine::Engine* engine = engine::Engine::Current()) engine->application().Quit();
    });
}

void OrvResourceManager::ShowMessage(const std::string& text, std::function<void()> onConfirm) {
    instance()->Show(text, ConfirmAction::HideBox, std::move(onConfirm));
}

// Box, label and button are each optional. Without a button there is nothing to confirm with, so
// onConfirm is dropped and never runs.
void OrvResourceManager::Show(const std::string& text, ConfirmAction action, std::function<void()> onConfirm) {
    if (engine::GameObject* box = uiResource.Get()) box->SetActive(true);
    else engine::Debug::LogWarning("OrvResourceManager: no message box for \"" + text + "\"");
    if (engine::Text* label = text_Content.Get()) label->SetText(text);
    UIEvent* button = event_Check.Get();
    if (!button) return;
    // Without this, the action of an earlier message could run along with the new one.
    button->ClearListener();
    // Held as a reference object because the box may be destroyed before the click.
    engine::Ref<engine::GameObject> box = uiResource.Get();
    button->SetListener(UIEventKind::PointerClick, [box, action, onConfirm = std::move(onConfirm)](UILuaEvent&) {
        // Hiding comes first so that an action which opens another message leaves that message
        // showing.
        if (engine::GameObject* panel = box.Get(); panel && action == ConfirmAction::HideBox) panel->SetActive(false);
        if (onConfirm) onConfirm();
    });
}

void OrvResourceManager::SetClockForTests(std::function<Clock::time_point()> now) { ClockSource() = std::move(now); }

// Reads the replacement clock on each call, so a test can move time forward between calls.
OrvResourceManager::Clock::time_point OrvResourceManager::Now() {
    return ClockSource() ? ClockSource()() : Clock::now();
}

// Only the statics are reset. A component still in the scene is not destroyed, merely no longer
// the instance, and its UI references and bundleContainer keep their values. The replacement clock
// is dropped as well.
void OrvResourceManager::ResetStatics() {
    m_Instance = nullptr;
    m_State = EState::Normal;
    initialized = false;
    resourceVersion.clear();
    currentDownloadSize = currentDepressSize = 0;
    nextUpdateTime = {};
    luaInitialized = false;
    luaScriptsCount = luaScriptsDownloadCount = 0;
    dataPackedCount = dataPackedDownloadCount = 0;
    dataDownloadDone = checkImageDone = checkPackageDone = false;
    loading = loaded = false;
    ClockSource() = nullptr;
}

}  // namespace orv
