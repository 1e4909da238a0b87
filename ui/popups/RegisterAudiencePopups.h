#pragma once

// Registers the audience popups (level and rank, money box, donations, questions, conferences, offers).
void RegisterAudiencePopups();
