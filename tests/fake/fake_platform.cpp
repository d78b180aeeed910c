#include "fake/fake_platform.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/app.h"

namespace lv::test {

FakeHost::FakeHost(FakePlatform& platform, CDialog& dialog, DialogHost* owner)
    : dialog(dialog),
      templateId(dialog.Template().id),
      ownerTemplate(FakePlatform::TemplateOf(owner)),
      m_platform(platform) {
    for (const auto& c : dialog.Template().controls) {
        if (c.kind == ControlKind::Edit) {
            texts[c.id] = std::string(c.text);
        }
    }
}

std::intptr_t FakeHost::RunModal() {
    m_platform.dialogsShown.push_back(templateId);
    m_platform.log.push_back("RunModal " + std::to_string(templateId));
    m_platform.Prepare(*this);
    dialog.HandleInit();
    if (ended) {
        return result;  // ended by its start-up: never shown, no loop
    }
    m_platform.log.push_back("Shown " + std::to_string(templateId));
    m_platform.Run(*this);
    return ended ? result : -2;  // -2: the script left the window open
}

void FakeHost::End(std::intptr_t r) {
    m_platform.log.push_back("End " + std::to_string(r));
    ended = true;
    result = r;
}

std::string FakeHost::GetItemText(int id) const {
    if (id == runOutOfMemoryReading && outOfMemoryReadsLeft != 0) {
        if (outOfMemoryReadsLeft > 0) {
            --outOfMemoryReadsLeft;
        }
        throw std::bad_alloc();
    }
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
}

void FakeHost::SetItemText(int id, std::string_view text) {
    m_platform.log.push_back("SetItemText " + std::to_string(id));
    texts[id] = std::string(text);
    ++writes[id];
}

bool FakeHost::IsChecked(int id) const {
    auto it = checked.find(id);
    return it != checked.end() && it->second;
}

void FakeHost::SetMasked(int id, bool on) { masked[id] = on; }

void FakeHost::ListInsert(int, int index, std::string_view text) {
    m_platform.log.push_back("ListInsert " + std::to_string(index));
    if (runOutOfMemoryInserting) {
        throw std::bad_alloc();
    }
    rows.insert(rows.begin() + index, std::string(text));
    if (curSel >= index) {
        ++curSel;
    }
}

void FakeHost::ListDelete(int, int index) {
    m_platform.log.push_back("ListDelete " + std::to_string(index));
    rows.erase(rows.begin() + index);
    if (curSel == index) {
        curSel = -1;
    } else if (curSel > index) {
        --curSel;
    }
}

void FakeHost::ListReset(int, const RowSource& source) {
    m_platform.log.push_back("ListReset");
    rows.clear();
    for (int i = 0; i < source.Count(); ++i) {
        rows.emplace_back(source.Text(i));
    }
    curSel = -1;
}

int FakeHost::ListGetCurSel(int) const { return curSel; }

void FakeHost::ListSetCurSel(int, int index) {
    m_platform.log.push_back("ListSetCurSel " + std::to_string(index));
    curSel = index >= 0 && index < static_cast<int>(rows.size()) ? index : -1;
}

int FakeHost::ListGetCount(int) const { return static_cast<int>(rows.size()); }

std::string FakeHost::ListGetText(int, int index) const {
    return rows.at(static_cast<std::size_t>(index));
}

bool FakeHost::AppendSystemMenu(std::string_view text, unsigned command) {
    m_platform.log.push_back("AppendSystemMenu");
    if (!hasSystemMenu) {
        return false;
    }
    systemMenu.emplace_back("", 0);  // the separator
    systemMenu.emplace_back(std::string(text), command);
    return true;
}

bool FakeHost::InsertSystemMenu(std::string_view text, unsigned command, unsigned before) {
    m_platform.log.push_back("InsertSystemMenu");
    auto at = std::find_if(systemMenu.begin(), systemMenu.end(),
                           [before](const auto& item) { return item.second == before; });
    if (!hasSystemMenu || at == systemMenu.begin() || at == systemMenu.end()) {
        return false;
    }
    systemMenu.emplace(at - 1, std::string(text), text.empty() ? 0 : command);
    return true;
}

void FakeHost::AddShortcut(char letter, int command) { shortcuts[letter] = command; }

void FakeHost::StartTimer(unsigned timer, unsigned milliseconds) { timers[timer] = milliseconds; }

void FakeHost::StopTimer(unsigned timer) { timers.erase(timer); }

ChosenFile FakeHost::AskOpenFile(const FileDialogOptions& options) {
    m_platform.log.push_back("AskOpenFile");
    return m_platform.ChooseFile(options);
}

ChosenFile FakeHost::AskSaveFile(const FileDialogOptions& options) {
    m_platform.log.push_back("AskSaveFile");
    return m_platform.ChooseFile(options);
}

bool FakeHost::PressShortcut(char letter) {
    const auto found = shortcuts.find(letter);
    return found != shortcuts.end() && Send({msg::kCommand, found->second, notify::kShortcut});
}

bool FakeHost::FireTimer(unsigned timer) {
    if (timers.erase(timer) == 0) {
        return false;
    }
    Send({msg::kTimer, static_cast<int>(timer), 0});
    return true;
}

void FakeHost::SetIcon(IconHandle icon, bool big) {
    m_platform.log.push_back(std::string("SetIcon ") + (big ? "big " : "small ") +
                             std::to_string(icon));
}

int FakeHost::MessageBox(std::string_view text, std::string_view caption, unsigned type) {
    m_platform.boxes.push_back({std::string(text), std::string(caption), type, false, templateId});
    m_platform.log.push_back("MessageBox");
    if (auto meanwhile = std::exchange(m_platform.whileBoxUp, nullptr)) {
        meanwhile();
    }
    return m_platform.Answer(type);
}

void FakeHost::PaintIconic(IconHandle, const std::function<Point(Size, Size)>& place) {
    iconsDrawnAt.push_back(place(clientSize, iconSize));
}

void FakeHost::BlockShutdown(std::string_view reason) {
    shutdownBlockedFor = reason;
    shutdownReasons.emplace_back(reason);
}

void FakeHost::UnblockShutdown() { shutdownBlockedFor.clear(); }

bool FakeHost::Send(const Message& m, std::intptr_t* out) {
    std::intptr_t r = 0;
    const bool handled = dialog.HandleMessage(m, r);
    if (out != nullptr) {
        *out = r;
    }
    return handled;
}

bool FakeHost::Type(int id, std::string text) {
    texts[id] = std::move(text);
    return Send({msg::kCommand, id, notify::kEditChange});
}

bool FakeHost::Click(int id) {
    if (auto it = checked.find(id); it != checked.end()) {
        it->second = !it->second;
    } else if (const auto* c = dialog.Template().Find(id); c && c->kind == ControlKind::CheckBox) {
        checked[id] = true;
    }
    return Send({msg::kCommand, id, notify::kClicked});
}

bool FakeHost::Select(int row) {
    curSel = row;
    return Send({msg::kCommand, 1000, notify::kSelChange});
}

bool FakeHost::SysCommand(unsigned command) {
    return Send({msg::kSysCommand, static_cast<int>(command), 0});
}

bool FakeHost::Help(bool modifierDown) {
    const HelpInfo info{0, modifierDown};
    Message m{msg::kHelp};
    m.help = &info;
    return Send(m);
}

std::intptr_t FakeHost::EndSession(bool ending) {
    std::intptr_t mayEnd = 0;
    Send({msg::kQueryEndSession}, &mayEnd);
    Send({msg::kEndSession, ending ? 1 : 0, 0});
    return mayEnd;
}

bool FakeHost::SaveSession() { return Send({msg::kSaveSession}); }

FakePlatform::FakePlatform() { SetPlatform(this); }

FakePlatform::~FakePlatform() { SetPlatform(nullptr); }

void FakePlatform::Prepare(FakeHost& host) {
    auto it = m_setups.find(host.templateId);
    if (it != m_setups.end() && it->second) {
        it->second(host);
    }
}

void FakePlatform::Run(FakeHost& host) {
    auto it = m_scripts.find(host.templateId);
    if (it != m_scripts.end() && it->second) {
        it->second(host);
    }
}

int FakePlatform::TemplateOf(DialogHost* host) {
    auto* fake = dynamic_cast<FakeHost*>(host);
    return fake ? fake->templateId : 0;
}

std::unique_ptr<DialogHost> FakePlatform::CreateHost(CDialog& dialog, DialogHost* owner) {
    return std::make_unique<FakeHost>(*this, dialog, owner);
}

int FakePlatform::AppMessageBox(DialogHost* owner, const char* caption, const char* text,
                                unsigned type) {
    lastBoxCaption = caption;
    lastBoxText = text;
    boxes.push_back({std::string(text), std::string(caption), type, true, TemplateOf(owner)});
    log.push_back("AppMessageBox");
    return Answer(type);
}

int FakePlatform::Answer(unsigned type) {
    const unsigned buttons = type & mb::kButtonsMask;
    if (buttons != mb::kYesNo && buttons != mb::kYesNoCancel && buttons != mb::kOkCancel) {
        return kIdOk;
    }
    if (answers.empty()) {
        return buttons == mb::kYesNo ? kIdNo : kIdCancel;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakePlatform::Start(const CommandLine& commandLine) {
    log.push_back("Start " + commandLine.Text());
    started.push_back(commandLine);
}

bool FakePlatform::ShowHelp(DialogHost*, const std::string& helpFile, unsigned context) {
    helpRequests.push_back({helpFile, context});
    return !helpFails;
}

bool FakePlatform::Open(DialogHost*) {
    log.push_back("Clipboard Open");
    if (failOpen) {
        return false;
    }
    clipboardOpen = true;
    return true;
}

bool FakePlatform::Empty() {
    log.push_back("Clipboard Empty");
    if (failEmpty) {
        return false;
    }
    clipboardText.clear();
    clipboardSensitive = false;
    placedStillThere = false;
    return true;
}

bool FakePlatform::Place(std::string_view text, bool sensitive) {
    log.push_back("Clipboard Place");
    if (failPlace) {
        return false;
    }
    clipboardText = std::string(text);
    clipboardSensitive = sensitive;
    placedStillThere = true;
    return true;
}

void FakePlatform::OtherProgramCopies(std::string text) {
    clipboardText = std::move(text);
    clipboardSensitive = false;
    placedStillThere = false;
}

ChosenFile FakePlatform::ChooseFile(const FileDialogOptions& options) {
    fileDialogs.push_back(options);
    if (chosenFiles.empty()) {
        return {};
    }
    ChosenFile chosen = std::move(chosenFiles.front());
    chosenFiles.pop_front();
    return chosen;
}

bool FakePlatform::Close() {
    log.push_back("Clipboard Close");
    clipboardOpen = false;
    return !failClose;
}

}  // namespace lv::test
