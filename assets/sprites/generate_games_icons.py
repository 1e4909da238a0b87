#!/usr/bin/env python3
"""Writes the flat icons of the quests, the slot machine and the clothes roulette (64 x 64 SVG).

Shapes only (the SVG reader draws no text). Run from anywhere: python3 assets/sprites/generate_games_icons.py
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the sprites folder free of caches
from svgkit import HERE, star_points as star


def disc(fill, stroke):
    return '<circle cx="32" cy="32" r="28" fill="%s" stroke="%s" stroke-width="2"/>' % (fill, stroke)


W = '#FFFFFF'
D = '#2A1F47'
SHAPES = {
    # slot symbols
    "slot_coin": disc("#FFD24A", "#B8860B") + '<circle cx="32" cy="32" r="19" fill="none" stroke="#E0A800" stroke-width="4"/>'
                 '<polygon points="%s" fill="#E0A800"/>' % star(32, 33, 12, 5),
    "slot_bag": '<path d="M20 22 L44 22 L54 50 Q54 58 46 58 L18 58 Q10 58 10 50 Z" fill="#4DC75C" stroke="#2E8538" stroke-width="2"/>'
                '<path d="M24 22 L28 8 L36 8 L40 22 Z" fill="#2E8538"/><circle cx="32" cy="42" r="9" fill="#FFD24A" stroke="#B8860B" stroke-width="2"/>',
    "slot_bitz": '<polygon points="32,6 54,24 32,58 10,24" fill="#A35CE0" stroke="#6B3499" stroke-width="2"/>'
                 '<polygon points="32,6 40,24 32,58 24,24" fill="#C490F0"/><line x1="10" y1="24" x2="54" y2="24" stroke="#6B3499" stroke-width="2"/>',
    "slot_stream": '<rect x="6" y="14" width="52" height="36" rx="8" fill="#FF5A5A" stroke="#B83232" stroke-width="2"/>'
                   '<polygon points="26,22 26,42 42,32" fill="#FFFFFF"/>',
    "slot_gift": '<rect x="8" y="26" width="48" height="32" rx="4" fill="#FA9E29" stroke="#BD6B0F" stroke-width="2"/>'
                 '<rect x="4" y="18" width="56" height="12" rx="3" fill="#FFB64D" stroke="#BD6B0F" stroke-width="2"/>'
                 '<rect x="28" y="18" width="8" height="40" fill="#A35CE0"/>'
                 '<path d="M32 18 Q18 4 16 14 Q16 20 32 18 Q46 20 48 14 Q46 4 32 18" fill="#A35CE0"/>',
    "spin": disc("#3A9BF0", "#1F5F99") + '<path d="M44 22 A14 14 0 1 0 46 36" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>'
            '<polygon points="40,14 52,22 40,28" fill="#FFFFFF"/>',
    "visual_item": '<path d="M22 10 L32 16 L42 10 L56 20 L50 30 L44 26 L44 56 L20 56 L20 26 L14 30 L8 20 Z" fill="#3A9BF0" stroke="#1F5F99" stroke-width="2" stroke-linejoin="round"/>',
    # quest icons
    "quest_icon_rank": disc("#FFD24A", "#B8860B") + '<polygon points="%s" fill="#FFFFFF"/>' % star(32, 33, 18, 8),
    "quest_icon_new_level": disc("#4DC75C", "#2E8538") + '<polygon points="32,12 50,34 38,34 38,52 26,52 26,34 14,34" fill="#FFFFFF"/>',
    "quest_icon_location": disc("#3A9BF0", "#1F5F99") + '<polygon points="32,12 52,30 46,30 46,52 18,52 18,30 12,30" fill="#FFFFFF"/><rect x="28" y="38" width="8" height="14" fill="#3A9BF0"/>',
    "quest_icon_money": disc("#FFD24A", "#B8860B") + '<circle cx="32" cy="32" r="14" fill="none" stroke="#FFFFFF" stroke-width="5"/>',
    "quest_icon_new_device": disc("#3A2F5E", "#120D22") + '<rect x="12" y="16" width="40" height="26" rx="3" fill="#FFFFFF"/><rect x="26" y="42" width="12" height="6" fill="#FFFFFF"/><rect x="18" y="48" width="28" height="4" rx="2" fill="#FFFFFF"/>',
    "quest_icon_new_visual": disc("#A35CE0", "#6B3499") + '<path d="M24 14 L32 19 L40 14 L52 22 L47 30 L42 27 L42 52 L22 52 L22 27 L17 30 L12 22 Z" fill="#FFFFFF"/>',
    "quest_icon_new_improvement": disc("#FA9E29", "#BD6B0F") + '<polygon points="20,52 24,30 40,30 44,52" fill="#FFFFFF"/><circle cx="32" cy="22" r="10" fill="#FFFFFF"/>',
    "quest_icon_conference": disc("#3A9BF0", "#1F5F99") + '<rect x="26" y="12" width="12" height="24" rx="6" fill="#FFFFFF"/><path d="M18 30 Q18 44 32 44 Q46 44 46 30" fill="none" stroke="#FFFFFF" stroke-width="4"/><rect x="30" y="44" width="4" height="8" fill="#FFFFFF"/>',
    "quest_icon_like": disc("#4DC75C", "#2E8538") + '<path d="M32 50 L16 34 Q10 26 17 19 Q25 13 32 22 Q39 13 47 19 Q54 26 48 34 Z" fill="#FFFFFF"/>',
    "quest_icon_ban": disc("#FF5A5A", "#B83232") + '<circle cx="32" cy="32" r="15" fill="none" stroke="#FFFFFF" stroke-width="5"/><line x1="21" y1="43" x2="43" y2="21" stroke="#FFFFFF" stroke-width="5"/>',
    "quest_icon_correct": disc("#4DC75C", "#2E8538") + '<polyline points="18,33 28,43 47,22" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>',
    "quest_icon_stream_event": disc("#FF5A5A", "#B83232") + '<polygon points="26,20 26,44 46,32" fill="#FFFFFF"/>',
    "quest_icon_sponsor": disc("#A35CE0", "#6B3499") + '<rect x="14" y="22" width="36" height="26" rx="4" fill="#FFFFFF"/><rect x="26" y="16" width="12" height="8" rx="2" fill="none" stroke="#FFFFFF" stroke-width="3"/>',
    "quest_icon_question": disc("#3A9BF0", "#1F5F99") + '<path d="M22 24 Q22 14 32 14 Q42 14 42 23 Q42 29 35 32 Q32 34 32 39" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/><circle cx="32" cy="48" r="3.5" fill="#FFFFFF"/>',
    "quest_icon_donate": disc("#FFD24A", "#B8860B") + '<path d="M32 50 L18 36 Q13 29 19 23 Q26 18 32 26 Q38 18 45 23 Q51 29 46 36 Z" fill="#FF5A5A"/>',
    "quest_icon_subscriber": disc("#FF5A5A", "#B83232") + '<circle cx="32" cy="24" r="9" fill="#FFFFFF"/><path d="M16 50 Q16 36 32 36 Q48 36 48 50 Z" fill="#FFFFFF"/>',
    "quest_icon_taps": disc("#FA9E29", "#BD6B0F") + '<circle cx="32" cy="30" r="7" fill="#FFFFFF"/><circle cx="32" cy="30" r="14" fill="none" stroke="#FFFFFF" stroke-width="3"/><rect x="29" y="36" width="6" height="16" rx="3" fill="#FFFFFF"/>',
}
SHAPES["slot_money"] = SHAPES["slot_coin"]
SHAPES["slot_much_money"] = SHAPES["slot_bag"]
SHAPES["slot_visual"] = SHAPES["slot_gift"]
# The reward types' own icons (the slot machine's catalogue) are the symbols they pay out.
for reward, symbol in (("money", "slot_coin"), ("much_money", "slot_bag"), ("bitz", "slot_bitz"),
                       ("stream", "slot_stream"), ("visual", "slot_gift")):
    SHAPES["Icons/" + reward] = SHAPES[symbol]

# The stream games' previews (160 x 90), shown by the stream's reward: a frame of each game.
PREVIEWS = {
    "stream_preview_1": '<rect width="160" height="90" rx="8" fill="#1B2A4A"/>'
                        '<rect x="40" y="70" width="80" height="14" fill="#3A9BF0"/>'
                        '<rect x="40" y="56" width="14" height="14" fill="#FF5A5A"/><rect x="54" y="56" width="14" height="14" fill="#FF5A5A"/>'
                        '<rect x="96" y="56" width="24" height="14" fill="#4DC75C"/><rect x="106" y="42" width="14" height="14" fill="#4DC75C"/>'
                        '<rect x="68" y="14" width="14" height="14" fill="#FFD24A"/><rect x="82" y="14" width="14" height="14" fill="#FFD24A"/>'
                        '<rect x="82" y="28" width="14" height="14" fill="#FFD24A"/>',
    "stream_preview_2": '<rect width="160" height="90" rx="8" fill="#120D22"/>'
                        '<circle cx="20" cy="16" r="2" fill="#FFFFFF"/><circle cx="60" cy="70" r="2" fill="#FFFFFF"/>'
                        '<circle cx="130" cy="20" r="2" fill="#FFFFFF"/><circle cx="110" cy="76" r="2" fill="#FFFFFF"/>'
                        '<circle cx="140" cy="56" r="12" fill="#A35CE0"/>'
                        '<polygon points="40,45 84,32 84,58" fill="#3A9BF0" stroke="#FFFFFF" stroke-width="2"/>'
                        '<polygon points="84,38 98,45 84,52" fill="#FA9E29"/>',
    "stream_preview_3": '<rect width="160" height="90" rx="8" fill="#6FB7F0"/>'
                        '<rect x="0" y="70" width="160" height="20" fill="#4DC75C"/>'
                        '<rect x="56" y="34" width="48" height="40" fill="#8C8C9C"/>'
                        '<rect x="48" y="22" width="16" height="52" fill="#A0A0B0"/><rect x="96" y="22" width="16" height="52" fill="#A0A0B0"/>'
                        '<rect x="72" y="52" width="16" height="22" rx="8" fill="#2A1F47"/>'
                        '<polygon points="56,10 56,22 70,16" fill="#FF5A5A"/><line x1="56" y1="10" x2="56" y2="22" stroke="#2A1F47" stroke-width="2"/>',
}


# the skills of the older record, one game genre each
SHAPES.update({
    "skill_moba": disc("#A35CE0", "#6B3499") + '<polygon points="32,12 50,30 32,52 14,30" fill="#FFFFFF"/>'
                  '<polygon points="32,22 40,30 32,42 24,30" fill="#A35CE0"/>',
    "skill_shooter": disc("#FF5A5A", "#B83232") + '<circle cx="32" cy="32" r="15" fill="none" stroke="#FFFFFF" stroke-width="4"/>'
                     '<line x1="32" y1="10" x2="32" y2="54" stroke="#FFFFFF" stroke-width="4"/>'
                     '<line x1="10" y1="32" x2="54" y2="32" stroke="#FFFFFF" stroke-width="4"/>',
    "skill_simulator": disc("#3A9BF0", "#1F5F99") + '<rect x="14" y="18" width="36" height="24" rx="4" fill="#FFFFFF"/>'
                       '<rect x="22" y="44" width="20" height="6" rx="3" fill="#FFFFFF"/>'
                       '<circle cx="32" cy="30" r="6" fill="#3A9BF0"/>',
    "skill_racing": disc("#FA9E29", "#BD6B0F") + '<circle cx="32" cy="32" r="16" fill="none" stroke="#FFFFFF" stroke-width="5"/>'
                    '<circle cx="32" cy="32" r="4" fill="#FFFFFF"/><line x1="16" y1="32" x2="48" y2="32" stroke="#FFFFFF" stroke-width="4"/>'
                    '<line x1="32" y1="32" x2="32" y2="48" stroke="#FFFFFF" stroke-width="4"/>',
    "skill_sport": disc("#4DC75C", "#2E8538") + '<circle cx="32" cy="32" r="16" fill="#FFFFFF"/>'
                   '<polygon points="32,24 40,30 37,40 27,40 24,30" fill="#2E8538"/>',
    "skill_strategy": disc("#FFD24A", "#B8860B") + '<path d="M22 52 L42 52 L40 44 L36 42 L38 30 L42 24 L38 14 L30 14 L34 20 L26 26 L28 42 L24 44 Z" fill="#FFFFFF"/>',
})


def main():
    os.makedirs(os.path.join(HERE, "Icons"), exist_ok=True)
    for name, body in SHAPES.items():
        with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n  %s\n</svg>\n' % body)
    for name, body in PREVIEWS.items():
        with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="160" height="90" viewBox="0 0 160 90">\n  %s\n</svg>\n' % body)
    print("wrote %d icons and %d previews" % (len(SHAPES), len(PREVIEWS)))


if __name__ == "__main__":
    main()
