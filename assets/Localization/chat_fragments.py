"""Fragments the localization generator combines into the chat's extra lines.

Every fragment is a whole short sentence, so any opener reads well before any closer in its language: an
opener and a closer make one line ("Hi from Lisbon! This stream is cozy."). Lines are numbered after the
hand-written ones (see generate_localization.py), and the balance generator gives the same counts.
"""

# Neutral lines: openers x closers.
NEUTRAL = {
    "English": (["Hi from Lisbon!", "Just got home.", "Lunch break here.", "Night shift, hi!", "Back again!",
                 "First time here.", "Greetings from the bus.", "Hello from school.", "Evening, everyone!",
                 "Coffee in hand."],
                ["This stream is cozy.", "Nice setup.", "What a mood.", "Chat is busy today.",
                 "Love the music.", "How long are we live?", "Good vibes only.", "Who else is watching?",
                 "Keep going!", "Best part of my day.", "The room looks great.", "Let's go!"]),
    "Russian": (["Привет из Казани!", "Только пришёл домой.", "У меня обед.", "Ночная смена, привет!",
                 "Я снова тут!", "Я тут впервые.", "Привет из автобуса.", "Привет из школы.",
                 "Всем добрый вечер!", "Сижу с кофе."],
                ["Уютный стрим.", "Классный сетап.", "Отличное настроение.", "В чате сегодня людно.",
                 "Музыка супер.", "Долго ещё в эфире?", "Только хороший вайб.", "Кто ещё смотрит?",
                 "Продолжай!", "Лучшее за весь день.", "Комната — огонь.", "Погнали!"]),
    "Italian": (["Ciao da Napoli!", "Appena tornato a casa.", "In pausa pranzo.", "Turno di notte, ciao!",
                 "Eccomi di nuovo!", "Prima volta qui.", "Saluti dall'autobus.", "Ciao da scuola.",
                 "Buonasera a tutti!", "Col caffè in mano."],
                ["Che diretta accogliente.", "Bella postazione.", "Che atmosfera.", "Oggi la chat è pienissima.",
                 "Adoro la musica.", "Quanto dura la diretta?", "Solo vibrazioni positive.", "Chi altro sta guardando?",
                 "Continua così!", "La parte migliore della giornata.", "La stanza è bellissima.", "Andiamo!"]),
    "Spanish": (["¡Hola desde Sevilla!", "Acabo de llegar a casa.", "En mi pausa para comer.",
                 "Turno de noche, ¡hola!", "¡Otra vez por aquí!", "Primera vez por aquí.", "Saludos desde el bus.",
                 "Hola desde el cole.", "¡Buenas noches a todos!", "Con un café en la mano."],
                ["Qué directo tan acogedor.", "Buen setup.", "Qué buen ambiente.", "El chat está a tope hoy.",
                 "Me encanta la música.", "¿Cuánto dura el directo?", "Aquí solo buen rollo.", "¿Quién más lo está viendo?",
                 "¡Sigue así!", "Lo mejor de mi día.", "Qué bonita la habitación.", "¡Vamos!"]),
    "French": (["Salut de Lyon !", "Je viens de rentrer.", "C'est ma pause déj.", "Salut de l'équipe de nuit !",
                "Me revoilà !", "Première fois ici.", "Salut depuis le bus.", "Coucou de l'école.",
                "Bonsoir tout le monde !", "Un café à la main."],
               ["Ce live est cosy.", "Joli setup.", "Quelle ambiance.", "Le chat est bondé aujourd'hui.",
                "J'adore la musique.", "Le live dure combien de temps ?", "Que des bonnes vibes.",
                "Qui d'autre regarde ?", "Continue !", "Le meilleur moment de ma journée.",
                "La pièce est superbe.", "C'est parti !"]),
    "Korean": (["부산에서 인사드려요!", "방금 집에 왔어요.", "점심시간이에요.", "야간 근무 중, 안녕!", "또 왔어요!",
                "여기 처음이에요.", "버스에서 보고 있어요.", "학교에서 인사해요.", "다들 좋은 저녁이에요!", "커피 한 잔 들고 왔어요."],
               ["방송 분위기 아늑해요.", "세팅 멋져요.", "분위기 최고.", "오늘 채팅 북적이네요.", "음악 좋아요.",
                "방송 얼마나 해요?", "좋은 기운만!", "또 누가 보고 있어요?", "계속 달려요!", "하루 중 제일 좋은 시간.",
                "방이 멋져요.", "가자!"]),
    "Danish": (["Hej fra Aarhus!", "Er lige kommet hjem.", "Frokostpause her.", "Nattevagt, hej!", "Så er jeg her igen!",
                "Første gang her.", "Hilsen fra bussen.", "Hej fra skolen.", "God aften, alle sammen!",
                "Kaffe i hånden."],
               ["Hyggelig stream.", "Flot setup.", "Sikken stemning.", "Chatten er travl i dag.", "Elsker musikken.",
                "Hvor længe er vi live?", "Kun god energi.", "Hvem ser ellers med?", "Bliv ved!",
                "Dagens bedste stund.", "Rummet ser godt ud.", "Kom så!"]),
    "Portuguese": (["Oi de Salvador!", "Acabei de chegar em casa.", "Pausa para o almoço.", "Turno da noite, oi!",
                    "Voltei!", "Primeira vez aqui.", "Assistindo do ônibus.", "Oi da escola.",
                    "Boa noite, pessoal!", "De café na mão."],
                   ["Que live aconchegante.", "Belo setup.", "Que clima bom.", "O chat está cheio hoje.",
                    "Curti a música.", "Até que horas vai a live?", "Só vibe boa.", "Quem mais está assistindo?",
                    "Continua!", "A melhor parte do meu dia.", "O quarto está lindo.", "Bora!"]),
}

# Friendly comments: praise x wish.
GOOD = {
    "English": (["Great play!", "You are so funny.", "Love this channel.", "That was smooth.", "Respect!",
                 "You made me laugh.", "Pure skill.", "Such a kind streamer."],
                ["Subscribed!", "Keep it up.", "Thanks for the stream.", "Never change.", "Hugs from me.",
                 "Have a great day.", "See you tomorrow.", "Big fan here."]),
    "Russian": (["Отличная игра!", "С тобой так смешно.", "Обожаю этот канал.", "Это было чисто.", "Респект!",
                 "Я с тебя угораю.", "Чистый скилл.", "Самый добрый стример."],
                ["Подписался!", "Так держать.", "Спасибо за стрим.", "Не меняйся.", "Обнимаю.",
                 "Хорошего дня.", "До завтра.", "Я твой фанат."]),
    "Italian": (["Grande giocata!", "Mi fai morire dal ridere.", "Adoro questo canale.", "Che pulizia.", "Rispetto!",
                 "Mi hai fatto ridere.", "Puro talento.", "Che streamer gentile."],
                ["Iscritto!", "Continua così.", "Grazie per la diretta.", "Non cambiare mai.", "Un abbraccio.",
                 "Buona giornata.", "A domani.", "Sono un tuo fan."]),
    "Spanish": (["¡Gran jugada!", "Me partes de risa.", "Me encanta este canal.", "Qué limpio.", "¡Respeto!",
                 "Me has hecho reír.", "Puro talento.", "Qué streamer tan majo."],
                ["¡Suscrito!", "Sigue así.", "Gracias por el directo.", "No cambies nunca.", "Un abrazo.",
                 "Que tengas un buen día.", "Hasta mañana.", "Soy tu fan."]),
    "French": (["Belle action !", "Tu es trop drôle.", "J'adore cette chaîne.", "C'était propre.", "Respect !",
                "Tu m'as fait rire.", "Du pur talent.", "Streamer trop sympa."],
               ["Abonné !", "Continue comme ça.", "Merci pour le live.", "Ne change jamais.", "Gros bisous.",
                "Bonne journée.", "À demain.", "Je suis fan."]),
    "Korean": (["멋진 플레이!", "진짜 웃겨요.", "이 채널 최고.", "깔끔했어요.", "리스펙!", "덕분에 웃었어요.",
                "이게 실력이지.", "정말 친절한 스트리머."],
               ["구독했어요!", "계속 힘내요.", "방송 고마워요.", "변하지 마세요.", "허그 보내요.", "좋은 하루 보내요.",
                "내일 봐요.", "팬이에요."]),
    "Danish": (["Flot spillet!", "Du er så sjov.", "Elsker denne kanal.", "Det var lækkert.", "Respekt!",
                "Du fik mig til at grine.", "Ren skill.", "Sådan en sød streamer."],
               ["Abonneret!", "Bliv ved.", "Tak for streamen.", "Forandr dig aldrig.", "Knus herfra.",
                "Hav en god dag.", "Vi ses i morgen.", "Stor fan her."]),
    "Portuguese": (["Que jogada!", "Você me mata de rir.", "Amo este canal.", "Foi limpinho.", "Respeito!",
                    "Você me fez rir.", "Puro talento.", "Streamer gente boa demais."],
                   ["Me inscrevi!", "Continua assim.", "Valeu pela live.", "Nunca mude.", "Um abraço.",
                    "Tenha um ótimo dia.", "Até amanhã.", "Sou seu fã."]),
}

# Rude comments: complaint x jab.
BAD = {
    "English": (["So slow.", "Worst play ever.", "This is cringe.", "The sound is awful.", "Zero skill.",
                 "What a waste of time.", "Boring game.", "You missed again."],
                ["Bye.", "I'm leaving.", "Unfollow.", "Get a real job.", "My cat plays better.", "Try harder.",
                 "Yawn.", "Nobody cares."]),
    "Russian": (["Так медленно.", "Худшая игра в мире.", "Это кринж.", "Звук ужасный.", "Ноль скилла.",
                 "Пустая трата времени.", "Скучная игра.", "Опять промах."],
                ["Пока.", "Я ухожу.", "Отписка.", "Найди нормальную работу.", "Мой кот играет лучше.",
                 "Старайся получше.", "Зеваю.", "Всем всё равно."]),
    "Italian": (["Che lentezza.", "La giocata peggiore di sempre.", "Che imbarazzo.", "L'audio è pessimo.",
                 "Zero talento.", "Che perdita di tempo.", "Gioco noioso.", "Hai sbagliato di nuovo."],
                ["Ciao.", "Me ne vado.", "Smetto di seguirti.", "Trovati un lavoro vero.", "Il mio gatto gioca meglio.",
                 "Impegnati di più.", "Che sbadiglio.", "Non frega a nessuno."]),
    "Spanish": (["Qué lento.", "La peor jugada.", "Qué vergüenza.", "El sonido es horrible.", "Cero talento.",
                 "Qué pérdida de tiempo.", "Juego aburrido.", "Has vuelto a fallar."],
                ["Adiós.", "Me voy.", "Dejo de seguirte.", "Búscate un trabajo.", "Mi gato juega mejor.",
                 "Esfuérzate más.", "Qué sueño.", "A nadie le importa."]),
    "French": (["Trop lent.", "Pire action de l'histoire.", "C'est gênant.", "Le son est horrible.",
                "Zéro talent.", "Quelle perte de temps.", "Jeu ennuyeux.", "Encore raté."],
               ["Allez, ciao.", "Je m'en vais.", "Désabonné.", "Trouve-toi un vrai boulot.", "Mon chat joue mieux.",
                "Fais un effort.", "Je bâille.", "Tout le monde s'en fiche."]),
    "Korean": (["너무 느려요.", "역대 최악의 플레이.", "오글거려요.", "소리가 최악.", "실력 제로.", "시간 낭비.",
                "지루한 게임.", "또 놓쳤네."],
               ["안녕.", "나갈게요.", "구독 취소.", "제대로 된 일이나 찾아요.", "우리 고양이가 더 잘해요.", "더 노력해요.",
                "하암.", "아무도 관심 없어요."]),
    "Danish": (["Så langsomt.", "Værste spil nogensinde.", "Det er pinligt.", "Lyden er elendig.", "Nul skill.",
                "Sikke spild af tid.", "Kedeligt spil.", "Du ramte ved siden af igen."],
               ["Farvel.", "Jeg smutter.", "Unfollow.", "Find et rigtigt job.", "Min kat spiller bedre.",
                "Tag dig sammen.", "Gab.", "Ingen gider."]),
    "Portuguese": (["Que lento.", "A pior jogada da história.", "Que vergonha.", "O som está horrível.",
                    "Zero talento.", "Que perda de tempo.", "Jogo chato.", "Errou de novo."],
                   ["Tchau.", "Vou embora.", "Parei de seguir.", "Vai arrumar um emprego.",
                    "Meu gato joga melhor.", "Se esforça mais.", "Bocejo.", "Ninguém liga."]),
}

# Extra nicknames (the same in every language): adjective + noun + a number.
NICK_ADJECTIVES = ["Turbo", "Sleepy", "Pixel", "Cosmic", "Crispy", "Lucky", "Silent", "Mega", "Retro", "Fuzzy",
                   "Rapid", "Chill", "Neon", "Salty", "Brave"]
NICK_NOUNS = ["Fox", "Potato", "Ninja", "Otter", "Wizard", "Toaster", "Panda", "Comet", "Goblin", "Falcon"]
EXTRA_NICKNAMES = 150


def combined(table, language):
    first, second = table[language]
    return ["%s %s" % (a, b) for a in first for b in second]


def nicknames():
    names = []
    for i in range(EXTRA_NICKNAMES):
        adjective = NICK_ADJECTIVES[i % len(NICK_ADJECTIVES)]
        noun = NICK_NOUNS[(i // len(NICK_ADJECTIVES) + i) % len(NICK_NOUNS)]
        names.append("%s%s%d" % (adjective, noun, 10 + (i * 37) % 90))
    return names
