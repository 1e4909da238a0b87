#!/usr/bin/env python3
"""Builds general.localization.tsv from the texts in Sources/.

Sources/<Language>*.tsv hold "key<TAB>text" lines per language ('#' starts a comment); Sources/Shared.tsv holds
texts that read the same in every language. The families with many numbered keys (equipment stages, ranks) are
made here from per-language patterns. A key a language lacks gets the English text, so no player ever sees a
raw key; the script names how many were filled that way.

Run from anywhere: python3 assets/Localization/generate_localization.py
"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chat_fragments  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "Sources")
OUT = os.path.join(HERE, "general.localization.tsv")

LANGUAGES = ["English", "Russian", "Italian", "Spanish", "French", "Korean", "Danish", "Portuguese"]

EQUIPMENT_TYPES = 8
EQUIPMENT_STAGES = 41  # levels 0..200 in stages of five
RANKS = 30

# name: "{name}" and "{n}" (stage + 1); description likewise.
STAGE_PATTERNS = {
    "English": ("{name} Mk {n}", "{name}, model {n}: more viewers for every tap."),
    "Russian": ("{name}, модель {n}", "{name}, модель {n}: больше зрителей за каждый тап."),
    "Italian": ("{name} mod. {n}", "{name} modello {n}: ancora più spettatori a ogni tocco."),
    "Spanish": ("{name} mod. {n}", "{name} modelo {n}: aún más espectadores con cada toque."),
    "French": ("{name} mod. {n}", "{name} modèle {n} : encore plus de spectateurs à chaque appui."),
    "Korean": ("{name} {n}단계", "{name} {n}단계: 탭할 때마다 시청자가 더 늘어나요."),
    "Danish": ("{name} model {n}", "Bedre {lower}, model {n}: flere seere for hvert tryk."),
    "Portuguese": ("{name} mod. {n}", "{name} modelo {n}: ainda mais espectadores a cada toque."),
}

RANK_TITLES = {
    "English": ["Rookie", "Regular", "Entertainer", "Rising star", "Crowd pleaser", "Trendsetter", "Headliner",
                "Champion", "Superstar", "Legend"],
    "Russian": ["Новичок", "Завсегдатай", "Шоумен", "Восходящая звезда", "Любимец публики", "Законодатель мод",
                "Хедлайнер", "Чемпион", "Суперзвезда", "Легенда"],
    "Italian": ["Novellino", "Assiduo", "Intrattenitore", "Stella nascente", "Beniamino", "Trendsetter",
                "Protagonista", "Campione", "Superstar", "Leggenda"],
    "Spanish": ["Novato", "Habitual", "Animador", "Estrella emergente", "Favorito del público", "Referente",
                "Cabeza de cartel", "Campeón", "Superestrella", "Leyenda"],
    "French": ["Débutant", "Habitué", "Animateur", "Étoile montante", "Chouchou du public", "Influenceur",
               "Tête d'affiche", "Champion", "Superstar", "Légende"],
    "Korean": ["루키", "단골", "엔터테이너", "라이징 스타", "인기인", "트렌드세터", "헤드라이너", "챔피언", "슈퍼스타", "레전드"],
    "Danish": ["Nybegynder", "Stamgæst", "Underholder", "Stigende stjerne", "Publikumsfavorit", "Trendsætter",
               "Hovednavn", "Mester", "Superstjerne", "Legende"],
    "Portuguese": ["Novato", "Assíduo", "Animador", "Estrela em ascensão", "Queridinho do público", "Referência",
                   "Atração principal", "Campeão", "Superestrela", "Lenda"],
}
GRADES = ["I", "II", "III"]


def read_texts(path):
    texts = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line or line.startswith("#"):
                continue
            if "\t" not in line:
                sys.exit("%s:%d: no tab between key and text" % (path, number))
            key, text = line.split("\t", 1)
            if "\t" in text:
                sys.exit("%s:%d: a text holds a tab" % (path, number))
            if key in texts:
                sys.exit("%s:%d: key %s given twice" % (path, number, key))
            texts[key] = text
    return texts


def lower_first(text):
    return text[:1].lower() + text[1:] if text[:1].isupper() and not text[1:2].isupper() else text


def families(language, texts):
    made = {}
    name_pattern, description_pattern = STAGE_PATTERNS[language]
    for t in range(1, EQUIPMENT_TYPES + 1):
        name = texts.get("equipment_%d" % t)
        if name is None:
            continue
        for s in range(EQUIPMENT_STAGES):
            values = {"name": name, "lower": lower_first(name), "n": s + 1}
            made["equipment_%d_%d" % (t, s)] = name_pattern.format(**values)
            made["equipment_%d_%d_description" % (t, s)] = description_pattern.format(**values)
    titles = RANK_TITLES[language]
    for k in range(1, RANKS + 1):
        made["rank_%d" % k] = "%s %s" % (titles[(k - 1) // 3], GRADES[(k - 1) % 3])
    return made


def numbered(texts, prefix):
    n = 0
    while "%s%d" % (prefix, n + 1) in texts:
        n += 1
    return n


def chat_lines(language, texts, english):
    """The chat's generated lines, numbered after the hand-written ones of English."""
    made = {}
    for prefix, table in (("chat_", chat_fragments.NEUTRAL), ("chat_good_", chat_fragments.GOOD),
                          ("chat_bad_", chat_fragments.BAD)):
        start = numbered(english, prefix)
        for i, line in enumerate(chat_fragments.combined(table, language), start=start + 1):
            made["%s%d" % (prefix, i)] = line
    return made


def main():
    shared = read_texts(os.path.join(SOURCES, "Shared.tsv"))
    first_extra = numbered(shared, "nickname_") + 1
    for i, name in enumerate(chat_fragments.nicknames(), start=first_extra):
        shared["nickname_%d" % i] = name
    columns = {}
    english_sources = {}
    for path in sorted(glob.glob(os.path.join(SOURCES, "English*.tsv"))):
        english_sources.update(read_texts(path))
    for language in LANGUAGES:
        texts = {}
        for path in sorted(glob.glob(os.path.join(SOURCES, language + "*.tsv"))):
            for key, text in read_texts(path).items():
                if key in texts:
                    sys.exit("%s: key %s given twice for %s" % (path, key, language))
                texts[key] = text
        texts.update(shared)
        for key, text in chat_lines(language, texts, english_sources).items():
            if key in texts:
                sys.exit("%s: generated chat key %s is also written by hand" % (language, key))
            texts[key] = text
        for key, text in families(language, texts).items():
            texts.setdefault(key, text)
        columns[language] = texts
    english = columns["English"]
    for language in LANGUAGES[1:]:
        extra = sorted(set(columns[language]) - set(english))
        if extra:
            sys.exit("%s has keys English lacks: %s" % (language, ", ".join(extra[:10])))
    keys = list(english)
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("key\t" + "\t".join(LANGUAGES) + "\n")
        for key in keys:
            f.write(key + "\t" + "\t".join(columns[l].get(key, english[key]) for l in LANGUAGES) + "\n")
    for language in LANGUAGES[1:]:
        missing = [k for k in keys if k not in columns[language]]
        if missing:
            print("%s: %d of %d texts are still in English" % (language, len(missing), len(keys)))
    print("wrote %s: %d keys, %d languages" % (os.path.relpath(OUT), len(keys), len(LANGUAGES)))


if __name__ == "__main__":
    main()
