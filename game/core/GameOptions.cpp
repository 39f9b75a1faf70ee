// The options' defaults, their XML binding and their file.
#include "game/core/GameOptions.h"

#include <filesystem>
#include <system_error>

#include "engine/core/FileUtils.h"
#include "engine/main/Game.h"
#include "engine/core/Translator.h"
#include "engine/core/XMLBinding.h"
#include "engine/core/XMLBindingRecord.h"

namespace Gravlin
{
Engine::XMLBinding<GravlinGameOptionsData> const& GetXMLBinding(GravlinGameOptionsData const&,
                                                                Engine::Identity<GravlinGameOptionsData>)
{
    static Engine::MemberXMLBinding<GravlinGameOptionsData> const s_binding{
        {"InvertedTilt", Engine::Member(&GravlinGameOptionsData::InvertedTilt)},
        {"SouthPaw", Engine::Member(&GravlinGameOptionsData::SouthPaw)},
        {"ControlStyle", Engine::Member(&GravlinGameOptionsData::ControlStyle)},
        {"TrainingEnabled", Engine::Member(&GravlinGameOptionsData::TrainingEnabled)},
        {"UseAutoFire", Engine::Member(&GravlinGameOptionsData::UseAutoFire)},
        {"UseVirtualJoystick", Engine::Member(&GravlinGameOptionsData::UseVirtualJoystick)},
        {"CurrentLanguage", Engine::Member(&GravlinGameOptionsData::CurrentLanguage)},
    };
    return s_binding;
}

void GravlinGameOptionsData::Reset()
{
    InvertedTilt = false;
    SouthPaw = false;
    ControlStyle = 1;
    TrainingEnabled = true;
    UseAutoFire = Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET;
    std::string const language = Engine::Localisation::Translator::GetOSLanguage();
    CurrentLanguage = language == "fr" ? 1 : (language == "de" ? 2 : 0);
    UseVirtualJoystick = false;
    m_musicEnabled = true;
}

void GravlinGameOptions_c::Initialise()
{
    m_path = Engine::General::FileUtils::AppendFolderToPath(Engine::General::FileUtils::GetDocumentsFolder(),
                                                            kFileName);
    Load();
}

void GravlinGameOptions_c::Load()
{
    m_data.Reset();
    GravlinGameOptionsData loaded = m_data;
    std::error_code error;
    // A first start writes the defaults without a word; a malformed file is logged by the binding.
    if (!std::filesystem::exists(m_path, error) || !Engine::XMLLoadRecordFile(m_path.c_str(), &loaded))
    {
        Save(); // missing or malformed: the defaults replace it
        return;
    }
    m_data = loaded;
    m_data.m_musicEnabled = true;
}

void GravlinGameOptions_c::Save() const
{
    Engine::XMLSaveRecordFile(m_path.c_str(), "Options", m_data);
}

void GravlinGameOptions_c::CompleteReset()
{
    m_data.Reset();
    Save();
    Load();
}
} // namespace Gravlin
