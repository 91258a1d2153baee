
Ø
legacy.protolegacy"¿
Settings
id (Rid
volume (:70Rvolume
title (	:heroRtitle
music (:trueRmusic/
mode (2.legacy.Settings.Mode:HARDRmode
slots (Rslots"
big (:9007199254740993Rbig&
child (2.legacy.SettingsRchild
ratio	 (Rratio"&
Mode
EASY

NORMAL
HARD