#!/usr/bin/env python3
"""Writes string.xml, the game's string table (an Apple XML property list), from the
texts below. Values marked as formats are filled by the game with printf rules, so a
literal percent sign is written %%."""
import os
from xml.sax.saxutils import escape

S = {}

# Achievements (a format filled with the current target).
S["achieve_des_[1]"] = "Complete %d levels"
S["achieve_des_[2]"] = "Destroy %d enemies"
S["achieve_des_[3]"] = "Buy %d equipment upgrades"
S["achieve_des_[4]"] = "Win %d levels with an S rating"
S["achieve_des_[5]"] = "Score %d points in one challenge run"

# Equipment descriptions (2003 is a format filled with the repair percentage).
S["equ_des_[2001]"] = "Wingman drone: flies beside you and fires at enemies for a while."
S["equ_des_[2002]"] = "Rotating gun: sweeps a fan of bullets every few seconds."
S["equ_des_[2003]"] = "Auto repair: restores %d%% of your armour every 10 seconds."
S["equ_des_[2004]"] = "Laser wingman: a drone with a beam that cuts through enemies."
S["equ_des_[2005]"] = "Shield: the shield pickup absorbs more damage."
S["equ_des_[2006]"] = "Homing missiles: launchers that chase the nearest enemy."
S["equ_des_[2007]"] = "Power-up: the weapon pickup lasts longer and hits harder."
S["equ_des_[2008]"] = "Magnet: the magnet pickup pulls coins in for longer."
S["equ_des_[2009]"] = "Repair kit: the repair pickup restores more armour."
S["equ_des_[2010]"] = "Armour: every hit you take does less damage."
S["equ_des_[2011]"] = "Main weapon: more damage, and more bullets per volley."
S["equ_des_[2012]"] = "Side guns: extra guns that fire outwards at an angle."
S["equ_unlock_str"] = "Win level %d"

# Tutorial lines, in the order the guide speaks them.
S["guide_str_[1]"] = "Welcome, driver! The road is full of raiders. Let's clear it."
S["guide_str_[2]"] = "Hold your finger on the screen to drive and shoot. Slide it to steer."
S["guide_str_[3]"] = "Lift your finger and time almost stops. Ready? Let's roll!"
S["guide_str_[4]"] = "Watch out, a boss is coming!"
S["guide_str_[5]"] = "Bosses are tough. Keep firing and dodge their shots."
S["guide_str_[6]"] = "Shoot their weapons off one by one to weaken their attacks."
S["guide_str_[7]"] = "If you get wrecked, you can get back on the road with diamonds."
S["guide_str_[8]"] = "Beat the boss for coins, diamonds and a lucky coin. Go!"
S["guide_str_[9]"] = "Great driving! A new level is open. Tap it to continue."
S["guide_str_[10]"] = "Coins buy upgrades for your car here in the garage."
S["guide_str_[11]"] = "Let's strengthen your armour. Tap the upgrade button."

# Money shop offers.
S["money_des_[1]"] = "1,000 coins"
S["money_des_[2]"] = "3,000 coins"
S["money_des_[3]"] = "8,000 coins"
S["money_des_[4]"] = "20,000 coins"

# Car names, car 1001 first.
for i, name in enumerate(["Rookie", "Sparrow", "Bulldog", "Viper", "Hornet", "Rhino", "Falcon",
                          "Mamba", "Titan", "Cobra", "Phantom", "Warlord"], start=1):
    S[f"car_name_[{i}]"] = name
S["car_attr"] = "COINS : %d%%"

# Tips.
S["tip_str_[1]"] = "Complete level %d to unlock this equipment, or unlock it now for %d diamonds."
S["tip_str_[5]"] = "Not enough coins. Get more in the shop?"
S["tip_str_[6]"] = "Not enough diamonds."
S["tip_str_[11]"] = "One free spin every day. Extra spins cost a lucky coin; bosses drop them."
S["tip_str_[12]"] = "No lucky coins left. Beat bosses to find more."
S["tip_str_[13]"] = "Complete level 1 to open the challenge."
S["tip_str_[14]"] = "Complete level %d to buy this car."

# The screen shown when a level script is damaged.
S["script_error_str"] = "This level's data is damaged, so it can't be played. Please reinstall the game."
S["script_error_btn_str"] = "BACK TO MAP"


def main():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for k in sorted(S):
        out.append(f"\t<key>{escape(k)}</key>")
        out.append(f"\t<string>{escape(S[k])}</string>")
    out += ['</dict>', '</plist>', '']
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "string.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
