#!/usr/bin/env python3
"""Writes Sources/<Language>Streamer.tsv: the texts of the start customisation and the wardrobe (slot and
item names). Run it, then generate_localization.py:
    python3 assets/Localization/generate_streamer_texts.py && python3 assets/Localization/generate_localization.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

TEXTS = {
    #           title, streamer tab, skin tab, male, female, nickname hint, play, wardrobe, colours, basic, style, bonus, starter
    "English": ["Choose your streamer", "Streamer", "Skin", "Male", "Female", "Your nickname", "Play",
                "Wardrobe", "Hair colour", "Basic", "Style", "Bonus", "Starter"],
    "Russian": ["Выбери стримера", "Стример", "Кожа", "Мужчина", "Женщина", "Твой ник", "Играть",
                "Гардероб", "Цвет волос", "Базовый", "Стиль", "Бонус", "Стартовый"],
    "Italian": ["Scegli lo streamer", "Streamer", "Pelle", "Uomo", "Donna", "Il tuo nome", "Gioca",
                "Guardaroba", "Capelli", "Base", "Stile", "Bonus", "Iniziale"],
    "Spanish": ["Elige tu streamer", "Streamer", "Piel", "Hombre", "Mujer", "Tu apodo", "Jugar",
                "Vestuario", "Pelo", "Básico", "Estilo", "Bono", "Inicial"],
    "French": ["Choisis ton streamer", "Streamer", "Peau", "Homme", "Femme", "Ton pseudo", "Jouer",
               "Garde-robe", "Cheveux", "Base", "Style", "Bonus", "Départ"],
    "Korean": ["스트리머 선택", "스트리머", "피부", "남자", "여자", "닉네임", "시작",
               "옷장", "머리 색", "기본", "스타일", "보너스", "스타터"],
    "Danish": ["Vælg din streamer", "Streamer", "Hud", "Mand", "Kvinde", "Dit kaldenavn", "Spil",
               "Garderobe", "Hårfarve", "Basis", "Stil", "Bonus", "Start"],
    "Portuguese": ["Escolha o streamer", "Streamer", "Pele", "Homem", "Mulher", "Seu apelido", "Jogar",
                   "Guarda-roupa", "Cabelo", "Básico", "Estilo", "Bônus", "Inicial"],
}

SLOTS = {
    "English": ["Top", "Hair", "Face", "Glasses", "Neck", "Hands", "Trousers", "Shoes"],
    "Russian": ["Верх", "Волосы", "Лицо", "Очки", "Шея", "Руки", "Брюки", "Обувь"],
    "Italian": ["Maglia", "Capelli", "Viso", "Occhiali", "Collo", "Mani", "Pantaloni", "Scarpe"],
    "Spanish": ["Camisa", "Pelo", "Cara", "Gafas", "Cuello", "Manos", "Pantalón", "Zapatos"],
    "French": ["Haut", "Cheveux", "Visage", "Lunettes", "Cou", "Mains", "Pantalon", "Chaussures"],
    "Korean": ["상의", "머리", "얼굴", "안경", "목", "손", "바지", "신발"],
    "Danish": ["Top", "Hår", "Ansigt", "Briller", "Hals", "Hænder", "Bukser", "Sko"],
    "Portuguese": ["Blusa", "Cabelo", "Rosto", "Óculos", "Pescoço", "Mãos", "Calças", "Sapatos"],
}
SLOT_KEYS = ["body", "hair", "face", "glass", "neck", "hands", "pants", "shoes"]
PACKS = {101: "Deep", 102: "Zombie", 103: "Vampire", 104: "Sensei", 105: "Orlaine", 106: "Spider",
         107: "Pika", 108: "Muerto", 109: "Joke"}
NONE = {"English": "None", "Russian": "Нет", "Italian": "Nessuno", "Spanish": "Nada", "French": "Aucun",
        "Korean": "없음", "Danish": "Ingen", "Portuguese": "Nenhum"}

for language, t in TEXTS.items():
    lines = ["# The start customisation and the wardrobe."]
    keys = ["start_title", "start_tab_sex", "start_tab_skin", "start_male", "start_female", "start_nickname_hint",
            "start_play", "wardrobe_title", "wardrobe_hair_colour"]
    for key, text in zip(keys, t):
        lines.append("%s\t%s" % (key, text))
    basic, style, bonus, starter = t[9], t[10], t[11], t[12]
    for slot_key, slot_name in zip(SLOT_KEYS, SLOTS[language]):
        lines.append("visual_%s\t%s" % (slot_key, slot_name))
        ids = {0: basic, 200: bonus, 201: starter}
        ids.update({i: "%s %d" % (style, i) for i in range(1, 6)})
        ids.update(PACKS)
        if slot_key == "glass":
            lines.append("visual_glass_-1\t%s" % NONE[language])
        for i, name in sorted(ids.items()):
            lines.append("visual_%s_%d\t%s" % (slot_key, i, name))
    with open(os.path.join(HERE, "Sources", language + "Streamer.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")
