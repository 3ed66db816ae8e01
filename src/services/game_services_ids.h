#pragma once

// The game's leaderboard and achievement ids on the game-services platform. They come from the
// platform's configuration of the game; a build may pass its own with -D.

#ifndef KVX3_LEADERBOARD_MAIN
#define KVX3_LEADERBOARD_MAIN "CgkIkvx3lbMainPnts"
#endif
// The level-end update writes to its own leaderboard id; the configuration may point it at the
// same board as the main one.
#ifndef KVX3_LEADERBOARD_LEVEL_END
#define KVX3_LEADERBOARD_LEVEL_END "CgkIkvx3lbLvlEndPt"
#endif

#ifndef KVX3_ACH_KIVEXY
#define KVX3_ACH_KIVEXY "CgkIkvx3achKivexy0"
#endif
#ifndef KVX3_ACH_OWL
#define KVX3_ACH_OWL "CgkIkvx3achOwl0000"
#endif
#ifndef KVX3_ACH_MUG
#define KVX3_ACH_MUG "CgkIkvx3achMug0000"
#endif
#ifndef KVX3_ACH_DOGE
#define KVX3_ACH_DOGE "CgkIkvx3achDoge000"
#endif
#ifndef KVX3_ACH_FOX
#define KVX3_ACH_FOX "CgkIkvx3achFox0000"
#endif
#ifndef KVX3_ACH_STEVE
#define KVX3_ACH_STEVE "CgkIkvx3achSteve00"
#endif
#ifndef KVX3_ACH_CHICKEN
#define KVX3_ACH_CHICKEN "CgkIkvx3achChicken"
#endif
#ifndef KVX3_ACH_SHEEP
#define KVX3_ACH_SHEEP "CgkIkvx3achSheep00"
#endif
#ifndef KVX3_ACH_FRED
#define KVX3_ACH_FRED "CgkIkvx3achFred000"
#endif
#ifndef KVX3_ACH_BRUNO
#define KVX3_ACH_BRUNO "CgkIkvx3achBruno00"
#endif
#ifndef KVX3_ACH_ROOKIE
#define KVX3_ACH_ROOKIE "CgkIkvx3achRookie0"
#endif
#ifndef KVX3_ACH_JUMPER
#define KVX3_ACH_JUMPER "CgkIkvx3achJumper0"
#endif
#ifndef KVX3_ACH_PUNCHER
#define KVX3_ACH_PUNCHER "CgkIkvx3achPuncher"
#endif
#ifndef KVX3_ACH_GHOST
#define KVX3_ACH_GHOST "CgkIkvx3achGhost00"
#endif
