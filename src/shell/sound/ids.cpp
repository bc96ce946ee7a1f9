#include "shell/sound/ids.h"

#include <array>

#include "platform/services/sound_bank.h"
#include "platform/utf8.h"
#include "rules/globals.h"

namespace kv {

SoundIds& sound_ids() {
    static SoundIds ids;
    return ids;
}

void load_other_sounds() {
    SoundIds& s = sound_ids();
    s.snd_cell_slide = "snd_cell_slide";
    s.snd_deploy = "snd_deploy";
    s.snd_transform = "snd_transform";
    s.snd_magic = "snd_magic";
    s.snd_pyck = "snd_pyck3";
    s.snd_click = "snd_click";
    s.snd_bzzzt = "snd_pyck3";
    s.snd_victory = "snd_victory";
    s.snd_lose = "snd_lose";
    s.snd_buy = "snd_buy";
    s.snd_turn_splash = "snd_turn_splash";
    s.snd_autoturn = "snd_autoturn";
    s.snd_status_off = "snd_status_off";
    s.snd_mana_plus = "snd_pyck3";
    s.snd_waste = "snd_pyck3";
    s.snd_spark_plus = "snd_pyck3";
    s.snd_fly_across_screen = "snd_pyck3";
    s.snd_ready_to_act = "snd_pyck3";
    s.snd_success = "snd_success";
    s.snd_fail = "snd_fail";

    // The copies the rules read.
    Globals& g = globals();
    g.snd_magic = s.snd_magic;
    g.snd_pyck = s.snd_pyck;
    g.snd_cell_slide = s.snd_cell_slide;
    g.snd_fly_across_screen = s.snd_fly_across_screen;
}

namespace {

// Which family sound a kind's own name stands for, by the kind's code. The first row whose
// codes hold the code wins; a code in no row takes the last row's sound.
struct Family {
    std::string_view codes;
    std::string_view sound;
};

constexpr std::array kDeath = {
    Family{"nk67K9z4Z58ьЬюЮ123N", "snd_unit_death_undead"},
    Family{"qQiIтoOpPяЯэЭжЖм_№dD", "snd_unit_death_demon"},
    Family{"-цИ~Ц", "snd_unit_death_machine"},
    Family{"jJбБ±=", "snd_unit_death_spirit"},
    Family{"пПкµ÷¥°Йг", "snd_unit_death_small"},
    Family{"ÖÏъЪwWÐ^&", "snd_unit_death_giant"},
    Family{"лЛУVvФ`rRв", "snd_unit_death_beast"},
    Family{"ГчЧыЫёЁ«»#$£®ºʘ", "snd_unit_death_monster"},
    Family{"", "snd_unit_death_human"},
};

constexpr std::array kAttack = {
    Family{"aAKтuÑ÷", "snd_unit_atk_arrow"},
    Family{"bBш", "snd_unit_atk_bolt"},
    Family{"ИШ", "snd_unit_atk_cannon"},
    Family{"зЗц-", "snd_unit_atk_blast"},
    Family{"oOæÅ±ÖÏdDЖ", "snd_unit_atk_fire"},
    Family{"α«&", "snd_unit_atk_lightning"},
    Family{"εγ", "snd_unit_atk_ice"},
    Family{"кэЭ", "snd_unit_atk_poison"},
    Family{"9jJ#$»¥§ºʘДYдП", "snd_unit_atk_magic"},
    Family{"z4Z8ьЬvrRвж", "snd_unit_atk_bite"},
    Family{"VpPiIФ", "snd_unit_atk_claw"},
    Family{"ъЪwWЦ~^Ð123", "snd_unit_atk_slam"},
    Family{"®°п", "snd_unit_atk_sting"},
    Family{"hH£щЩ%лЛУ`β", "snd_unit_atk_blunt"},
    Family{"", "snd_unit_atk_blade"},
};

// The two-way attackers' ranged attack.
constexpr std::array kAttack2 = {
    Family{"мыЫ", "snd_unit_atk_throw"},
    Family{"Ж", "snd_unit_atk_fire"},
    Family{"", "snd_unit_atk_magic"},
};

constexpr std::array kStep = {
    Family{"cCeE7лЛУ`U", "snd_unit_step_hoof"},
    Family{"^ÖÏЦ~WwъЪÐ", "snd_unit_step_stomp"},
    Family{"rRvв8", "snd_unit_step_light"},
    Family{"", "snd_unit_step_heavy"},
};

template <std::size_t N>
std::string_view family_sound(const std::array<Family, N>& rows, std::string_view code) {
    // Codes are whole code points, so a byte search cannot match inside another character.
    for (const Family& f : rows) {
        if (!f.codes.empty() && f.codes.find(code) != std::string_view::npos) return f.sound;
    }
    return rows.back().sound;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "<code>_<what>" with an optional "02" after it, for a single-code-point code.
std::string_view kind_sound(std::string_view name) {
    if (ends_with(name, "02")) name.remove_suffix(2);
    struct What {
        std::string_view suffix;
        int family;  // 0 death, 1 attack, 2 second attack, 3 step
    };
    // "_atk2" before "_atk": the second attack's names end in both.
    static constexpr What kWhats[] = {{"_death", 0}, {"_atk2", 2}, {"_atk", 1}, {"_jump", 3}};
    for (const What& w : kWhats) {
        if (!ends_with(name, w.suffix)) continue;
        const std::string_view code = name.substr(0, name.size() - w.suffix.size());
        // Exactly one well-formed code point (a broken byte reads as a replacement character).
        if (code.empty() || utf8::length(code) != 1 || utf8::at(code, 0) == 0 ||
            utf8::encode(utf8::at(code, 0)) != code)
            return {};
        switch (w.family) {
            case 0:
                return family_sound(kDeath, code);
            case 1:
                return family_sound(kAttack, code);
            case 2:
                return family_sound(kAttack2, code);
            default:
                return family_sound(kStep, code);
        }
    }
    return {};
}

}  // namespace

std::string sound_bank_id(std::string_view name) {
    return sound_bank_id(name, game_sound_bank());
}

std::string sound_bank_id(std::string_view name, const SoundBank& bank) {
    if (name.empty() || name.size() > 64) return {};
    if (bank.find(name)) return std::string(name);
    std::string_view mapped;
    if (name == "o_atk") {
        mapped = "snd_unit_atk_fire";  // the fire throwers' blast
    } else if (name.substr(0, 6) == "spell_") {
        mapped = "snd_magic";
    } else {
        mapped = kind_sound(name);
    }
    if (!mapped.empty() && bank.find(mapped)) return std::string(mapped);
    return {};
}

std::optional<Sound> get_sound_id(std::string_view name) {
    if (!globals().sound_tune_version) return std::nullopt;
    std::string id = sound_bank_id(name);
    if (id.empty()) return std::nullopt;
    return id;
}

}  // namespace kv
