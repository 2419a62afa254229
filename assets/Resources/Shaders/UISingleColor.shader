{"name": "UI/SingleColor"}
