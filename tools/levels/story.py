# story.py -- the story's texts: cut-scene pages, what the characters say at a level's start, end texts
# Cut-scene "CS_x_yy" plays before level_x_yy as level_x_yyc: a title and pages of text.
CUTSCENES = {
    "CS_1_02": [
        "Far below the waves, something glitters in the dark.",
        "An old chest, held shut by orbels of every colour.",
    ],
    "CS_1_06": [
        "The storm did not only scatter the orbels of the tide.",
        "Little sea folk were swept away with them, and they sit stranded on the glowing heaps.",
        "Maren the turtle asks you to bring every one of them safely down to the sand.",
    ],
    "CS_1_08": [
        "Captain Pinch has lost the key to his sea chest somewhere in the weeds.",
        "\"Find it,\" he clacks, \"and whatever is inside is yours!\"",
    ],
    "CS_1_11": [
        "At night the stars of the sky fall into the shallows.",
        "Lumi the jellyfish lights the way through a forest of pegs.",
    ],
    "CS_1_15": [
        "The Shallows shine again, all but their very heart.",
        "One last heap of orbels blocks the way to the deeper sea.",
    ],
    "CS_2_01": [
        "Beyond the Shallows rise the Coral Halls, pink and orange and endless.",
        "Sela the seal knows every current here. \"Follow me,\" she barks, \"and mind the skulls.\"",
    ],
    "CS_2_08": [
        "Deep in the halls lies the old treasury of the coral folk.",
        "Its doors are grown shut, but Captain Pinch has a plan, and a key.",
    ],
    "CS_2_15": [
        "The Coral Halls ring with light once more.",
        "But the current pulls everything further down, toward a city no one remembers.",
    ],
    # From here on each page is one line: the panel centres its text just below its gold edge, so the
    # first of two lines would run along the edge.
    "CS_3_01": [
        "Below the coral lies the Sunken City, its towers green with age.",
        "Professor Octavo has waited here for years.",
        "\"The orbels,\" he says, \"were made here, long ago.\"",
    ],
    "CS_3_08": [
        "The city's great lantern is dark.",
        "Puff, the last watchman, puffs up in fright at every shadow.",
    ],
    "CS_3_15": [
        "At the city's core the oldest orbels of all lie piled high.",
        "Free them, and the city's great lantern will burn again.",
    ],
    "CS_4_01": [
        "Under the city the sea falls away into the dark.",
        "Somewhere down there beats the Heart of the Tide.",
        "Every orbel of the sea was born in it.",
    ],
    "CS_4_08": [
        "The water grows warm and red. Lumi glows to light the way.",
        "\"Not far now,\" whispers Oriel the whale, out in the dark.",
    ],
    "CS_4_15": [
        "The Heart of the Tide lies before you, choked with orbels.",
        "Clear it, and the tide will carry light to every sea again.",
    ],
}

# Titles of cut-scene levels that do not open a story level of their own.
EPILOGUES = {
    "level_3_16c": ("CS_3_16", "The Lantern Burns", [
        "The lantern of the Sunken City blazes up.",
        "Its light runs along the old streets once more.",
        "Octavo polishes his spectacles. \"Three seas restored.\"",
        "\"But the Heart still sleeps,\" he says.",
        "Far below, something vast and slow begins to stir.",
    ]),
    "level_5_16c": ("CS_5_16", "The Tide Returns", [
        "With a deep, warm pulse the Heart of the Tide wakes.",
        "Orbels of every colour rise up toward the light.",
        "Maren, Pinch, Sela, Octavo, Puff and Lumi watch them pass.",
        "\"The sea remembers its friends,\" sings Oriel.",
        "\"Thank you, diver.\"",
    ]),
}

# What a character says as a level starts: (portrait, text).
SAYINGS = {
    "level_1_08": (2, "My key! It slipped out of my claw right here. Find it and the chest opens."),
    "level_1_11": (4, "Drop the golden balls and let them tumble onto the stars."),
    "level_2_01": (5, "See the orbels with a sign? Match one and it gives you a power-up."),
    "level_2_06": (5, "Skulls again, and treasure too. Careful!"),
    "level_2_08": (2, "The treasury key is hidden among the sponges. Then the chest is yours."),
    "level_3_01": (1, "A rainbow orbel clears a whole colour at once. Fascinating, isn't it?"),
    "level_3_08": (3, "W-what was that? Just an oyster? Oh. Good. Let's look for the rings."),
    "level_4_01": (4, "It is dark down here. Stay close to my light."),
    "level_4_08": (6, "Little diver, the Heart is near. Let nothing stop you now."),
}

# Said at the end of a level by the whale (portrait 7 of the talk panel).
END_TEXTS = {
    "END_1_05": "Stones sleep for a thousand years. Let them, and keep going.",
    "END_1_10": "Time is the tide's to give. You used it well.",
    "END_1_15": "The Shallows are bright again. Deeper waters are calling you.",
    "END_2_05": "The gears of the coral folk still turn. Someone built them to last.",
    "END_2_12": "Even skulls can be beaten. The halls are almost free.",
    "END_2_15": "The Coral Halls sing again. Now let the current carry you down.",
    "END_3_05": "The city remembers you, diver. Its stones are warmer where you pass.",
    "END_3_11": "Half of the city's lights are burning. Keep going.",
    "END_4_05": "The dark is only water without light. Bring the light.",
    "END_4_10": "I can hear the Heart now. Can you?",
}
